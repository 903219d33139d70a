/*
 * Writes and deletes registry values by a numeric root and a "key\value" item path. Each function
 * maps the root number to a predefined key, splits the item with SplitRegistryItem and makes the
 * wide-character registry calls. A reg::Key owns each opened handle, so it closes on every return
 * path.
 */
#include "platform/registry_commands.h"

#include <windows.h>

#include "platform/registry_api.h"
#include "platform/registry_item.h"
#include "platform/wide.h"

namespace rt {

namespace {

HKEY RootOf(int root) {
    switch (root) {
        case 1: return HKEY_CLASSES_ROOT;
        case 2: return HKEY_CURRENT_CONFIG;
        case 4: return HKEY_LOCAL_MACHINE;
        case 5: return HKEY_USERS;
        default: return HKEY_CURRENT_USER;
    }
}

// Asks for write access only. An empty Key on failure lets WriteRegistryValue fall back to
// creating the key.
reg::Key OpenForWriting(HKEY root, const std::wstring& key) {
    HKEY handle = nullptr;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_WRITE, &handle) != ERROR_SUCCESS) return reg::Key();
    return reg::Key(handle);
}

}  // namespace

bool WriteRegistryValue(int root, const Text& item, const Text& text) {
    const RegistryItem parts = SplitRegistryItem(item);
    const HKEY rootKey = RootOf(root);
    const std::wstring keyPath = Wide(parts.key);
    reg::Key key = OpenForWriting(rootKey, keyPath);
    if (!key) {
        HKEY created = nullptr;
        // RegCreateKeyExW also creates every missing key on the path. Options 0 makes the keys
        // non-volatile.
        if (RegCreateKeyExW(rootKey, keyPath.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &created, nullptr) !=
            ERROR_SUCCESS)
            return false;
        key = reg::Key(created);
    }
    const std::wstring data = Wide(text);
    // The size counts the terminating NUL that c_str supplies. For example, "ab" is 2 units plus
    // the NUL, so 3 × 2 = 6 bytes.
    const DWORD size = static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t));
    return RegSetValueExW(static_cast<HKEY>(key.get()), Wide(parts.value).c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(data.c_str()), size) == ERROR_SUCCESS;
}

bool DeleteRegistryItem(int root, const Text& item) {
    if (item.empty()) return false;  // never the root itself
    const RegistryItem parts = SplitRegistryItem(item);
    const HKEY rootKey = RootOf(root);
    {
        // This handle closes at the end of the block, before the key deletion below is tried.
        reg::Key key = OpenForWriting(rootKey, Wide(parts.key));
        if (key && RegDeleteValueW(static_cast<HKEY>(key.get()), Wide(parts.value).c_str()) == ERROR_SUCCESS)
            return true;
    }
    // The whole item, not its key part, is used here as a sub-key of the root. RegDeleteKeyW fails
    // when that key has sub-keys.
    return RegDeleteKeyW(rootKey, Wide(item).c_str()) == ERROR_SUCCESS;
}

}  // namespace rt
