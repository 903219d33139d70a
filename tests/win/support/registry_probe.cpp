#include "support/registry_probe.h"

#include <vector>

#include "platform/wide.h"

namespace testsupport {

namespace {

RawValue Convert(DWORD type, const std::vector<BYTE>& bytes, DWORD size) {
    RawValue value;
    value.type = type;
    value.size = size;
    value.data.assign(reinterpret_cast<const wchar_t*>(bytes.data()), size / sizeof(wchar_t));
    return value;
}

}  // namespace

std::optional<RawValue> ReadRawValue(HKEY root, const std::wstring& key, const std::wstring& name) {
    HKEY handle = nullptr;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return std::nullopt;
    DWORD type = 0, size = 0;
    std::optional<RawValue> result;
    if (RegQueryValueExW(handle, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
        std::vector<BYTE> bytes(size + sizeof(wchar_t));
        if (RegQueryValueExW(handle, name.c_str(), nullptr, &type, bytes.data(), &size) == ERROR_SUCCESS)
            result = Convert(type, bytes, size);
    }
    RegCloseKey(handle);
    return result;
}

std::map<std::wstring, RawValue> ReadAllValues(HKEY root, const std::wstring& key) {
    std::map<std::wstring, RawValue> values;
    HKEY handle = nullptr;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return values;
    for (DWORD index = 0;; ++index) {
        wchar_t name[16384];
        DWORD nameLength = 16384;
        if (RegEnumValueW(handle, index, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        if (auto value = ReadRawValue(root, key, name)) values[name] = *value;
    }
    RegCloseKey(handle);
    return values;
}

bool KeyExists(HKEY root, const std::wstring& key) {
    HKEY handle = nullptr;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
    RegCloseKey(handle);
    return true;
}

void DeleteTree(HKEY root, const std::wstring& key) { RegDeleteTreeW(root, key.c_str()); RegDeleteKeyW(root, key.c_str()); }

std::wstring StoredText(const std::string& text) { return rt::Wide(text) + L'\0'; }

}  // namespace testsupport
