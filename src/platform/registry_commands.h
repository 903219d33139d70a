// Registry commands by numeric root: 1 HKEY_CLASSES_ROOT, 2 HKEY_CURRENT_CONFIG,
// 3 HKEY_CURRENT_USER, 4 HKEY_LOCAL_MACHINE, 5 HKEY_USERS. The item path is split at its last
// "\" (stepping over two-byte characters) into key and value name.
#pragma once

#include "platform/text.h"

namespace rt {

// Writes `text` as REG_SZ to the value named by the last component of `item` under its key,
// creating the key. False on any failure or an unknown root.
bool WriteRegistryValue(int root, const Text& item, const Text& text);

// Deletes the value named by `item`; when there is no such value, deletes the key `item`.
bool DeleteRegistryItem(int root, const Text& item);

}  // namespace rt
