// Splitting a registry item path ("key\sub\value") into key path and value name. Portable.
#pragma once

#include "platform/text.h"

namespace rt {

struct RegistryItem {
    Text key;    // everything before the last "\" (empty when there is none)
    Text value;  // everything after it (the whole path when there is no "\")
};

// Splits at the last "\" that is not the second byte of a two-byte character.
RegistryItem SplitRegistryItem(const Text& item);

}  // namespace rt
