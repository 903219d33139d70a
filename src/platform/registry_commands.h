// Registry commands by numeric root: 1 HKEY_CLASSES_ROOT, 2 HKEY_CURRENT_CONFIG,
// 3 HKEY_CURRENT_USER, 4 HKEY_LOCAL_MACHINE, 5 HKEY_USERS; any other number means
// HKEY_CURRENT_USER. The item path is split at its last "\" (stepping over two-byte characters)
// into key and value name; without "\" the key is the root itself and the whole path names the
// value. Texts cross to the registry as UTF-16 (code page 936 converted).
#pragma once

#include "platform/text.h"

namespace rt {

// Writes `text` as REG_SZ (terminating NUL counted) to the value named by the last component
// of `item`. The key is opened for writing, or else created with every missing key above it.
// False when the key can be neither opened nor created, or the value cannot be set.
bool WriteRegistryValue(int root, const Text& item, const Text& text);

// Deletes the value named by `item`; when no value was deleted, deletes the key named by the
// whole of `item` (a key without sub-keys, with its values). True when something was deleted.
bool DeleteRegistryItem(int root, const Text& item);

}  // namespace rt
