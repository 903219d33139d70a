#include "platform/registry_api.h"

#include <windows.h>
#include <winternl.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "platform/wide.h"

namespace rt::reg {

namespace {

std::atomic<std::uint64_t> g_calls{0};

HKEY RootKey(Root root) {
    switch (root) {
        case Root::ClassesRoot: return HKEY_CLASSES_ROOT;
        case Root::CurrentUser: return HKEY_CURRENT_USER;
        case Root::LocalMachine: return HKEY_LOCAL_MACHINE;
        case Root::Users: return HKEY_USERS;
        case Root::CurrentConfig: return HKEY_CURRENT_CONFIG;
    }
    return nullptr;
}

constexpr REGSAM kReadWrite = KEY_READ | KEY_WRITE;

// Room for the longest value name the platform allows (16383 characters) and its NUL.
constexpr DWORD kValueNameRoom = 16384;
// Room for the longest key name (255 characters) and its NUL.
constexpr DWORD kKeyNameRoom = 256;

// A value whose size keeps changing while it is read is given up after this many tries.
constexpr int kFetchTries = 8;

bool IsStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// The stored UTF-16 data of a string value as the ANSI functions show it: code page 936
// bytes, every unit converted (NULs included); an odd last byte is dropped as they drop it.
Bytes AnsiView(DWORD type, const std::vector<BYTE>& raw) {
    if (!IsStringType(type)) return Bytes(raw.begin(), raw.end());
    std::wstring wide(raw.size() / sizeof(wchar_t), L'\0');
    if (!wide.empty()) std::memcpy(wide.data(), raw.data(), wide.size() * sizeof(wchar_t));
    const Text narrow = Narrow(wide);
    return Bytes(narrow.begin(), narrow.end());
}

// Hands a value to the caller as RegQueryValueExA/RegEnumValueA hand it over.
long Deliver(DWORD type, const std::vector<BYTE>& raw, int* typeOut, std::uint8_t* data, std::uint32_t* size) {
    const Bytes view = AnsiView(type, raw);
    if (typeOut) *typeOut = static_cast<int>(type);
    if (!size) return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    const auto needed = static_cast<std::uint32_t>(view.size());
    if (data && needed > *size) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (data && needed) std::memcpy(data, view.data(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

// Reads a whole value by name: its type and stored bytes.
long FetchByName(HKEY key, const std::wstring& name, DWORD* type, std::vector<BYTE>* raw) {
    DWORD needed = 0;
    LONG rc = RegQueryValueExW(key, name.c_str(), nullptr, type, nullptr, &needed);
    for (int tries = 0; rc == ERROR_SUCCESS && tries < kFetchTries; ++tries) {
        raw->assign(needed, 0);
        DWORD got = needed;
        rc = RegQueryValueExW(key, name.c_str(), nullptr, type, raw->empty() ? nullptr : raw->data(), &got);
        if (rc == ERROR_MORE_DATA || (rc == ERROR_SUCCESS && raw->empty() && got > 0)) {
            needed = got;  // grew in between: again with the new size
            rc = ERROR_SUCCESS;
            continue;
        }
        if (rc == ERROR_SUCCESS) raw->resize(got);
        return rc;
    }
    return rc == ERROR_SUCCESS ? ERROR_MORE_DATA : rc;
}

// Reads a whole value by enumeration index: its name, type and stored bytes.
long FetchByIndex(HKEY key, DWORD index, std::wstring* name, DWORD* type, std::vector<BYTE>* raw) {
    std::wstring buffer(kValueNameRoom, L'\0');
    DWORD length = kValueNameRoom;
    DWORD needed = 0;
    LONG rc = RegEnumValueW(key, index, buffer.data(), &length, nullptr, type, nullptr, &needed);
    for (int tries = 0; rc == ERROR_SUCCESS && tries < kFetchTries; ++tries) {
        raw->assign(needed, 0);
        DWORD got = needed;
        length = kValueNameRoom;
        rc = RegEnumValueW(key, index, buffer.data(), &length, nullptr, type, raw->empty() ? nullptr : raw->data(),
                           &got);
        if (rc == ERROR_MORE_DATA || (rc == ERROR_SUCCESS && raw->empty() && got > 0)) {
            needed = got;
            rc = ERROR_SUCCESS;
            continue;
        }
        if (rc == ERROR_SUCCESS) {
            raw->resize(got);
            *name = buffer.substr(0, length);
        }
        return rc;
    }
    return rc == ERROR_SUCCESS ? ERROR_MORE_DATA : rc;
}

HKEY Handle(const Key& key) { return static_cast<HKEY>(key.get()); }

}  // namespace

Key& Key::operator=(Key&& other) noexcept {
    if (this != &other) {
        if (handle_) RegCloseKey(static_cast<HKEY>(handle_));
        handle_ = other.handle_;
        other.handle_ = nullptr;
    }
    return *this;
}

Key::~Key() {
    if (handle_) RegCloseKey(static_cast<HKEY>(handle_));
}

Key OpenKey(Root root, const Text& subKey) {
    ++g_calls;
    HKEY key = nullptr;
    if (RegOpenKeyW(RootKey(root), Wide(subKey).c_str(), &key) != ERROR_SUCCESS) return Key();
    return Key(key);
}

Key CreateKey(Root root, const Text& subKey) {
    ++g_calls;
    HKEY key = nullptr;
    if (RegCreateKeyW(RootKey(root), Wide(subKey).c_str(), &key) != ERROR_SUCCESS) return Key();
    return Key(key);
}

Key OpenRootForWriting(Root root) {
    ++g_calls;
    HKEY key = nullptr;
    if (RegOpenKeyExW(RootKey(root), L"", 0, kReadWrite, &key) != ERROR_SUCCESS) return Key();
    return Key(key);
}

Key OpenSubKeyAsItself(const Key& parent, const Text& name) {
    ++g_calls;
    HKEY key = nullptr;
    if (!parent) return Key();
    // A key that may be deleted but not listed is still deleted when it has no sub-keys.
    for (const REGSAM access : {static_cast<REGSAM>(KEY_READ | DELETE), static_cast<REGSAM>(DELETE)}) {
        if (RegOpenKeyExW(Handle(parent), Wide(name).c_str(), REG_OPTION_OPEN_LINK, access, &key) == ERROR_SUCCESS) {
            return Key(key);
        }
    }
    return Key();
}

Key CreateSubKeyForWriting(const Key& parent, const Text& subKey) {
    ++g_calls;
    HKEY key = nullptr;
    if (!parent) return Key();
    if (RegCreateKeyExW(Handle(parent), Wide(subKey).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, kReadWrite,
                        nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return Key();
    }
    return Key(key);
}

long QueryValue(const Key& key, const Text& name, int* type, std::uint8_t* data, std::uint32_t* size) {
    ++g_calls;
    if (!key) return ERROR_INVALID_HANDLE;
    DWORD valueType = REG_NONE;
    std::vector<BYTE> raw;
    const long rc = FetchByName(Handle(key), Wide(name), &valueType, &raw);
    if (rc != ERROR_SUCCESS) return rc;
    return Deliver(valueType, raw, type, data, size);
}

long SetValue(const Key& key, const Text& name, int type, const std::uint8_t* data, std::uint32_t size) {
    ++g_calls;
    if (!key) return ERROR_INVALID_HANDLE;
    const auto valueType = static_cast<DWORD>(type);
    if (IsStringType(valueType) && size > 0) {
        // Stored as UTF-16 of exactly the given bytes: no NUL is added, one inside is kept.
        // The registry adds a NUL to string data that is followed by one in memory, so a
        // non-zero unit follows the data here.
        std::wstring wide = Wide(Text(reinterpret_cast<const char*>(data), size));
        const auto bytes = static_cast<DWORD>(wide.size() * sizeof(wchar_t));
        wide.push_back(L'\xFFFF');
        return RegSetValueExW(Handle(key), Wide(name).c_str(), 0, valueType, reinterpret_cast<const BYTE*>(wide.data()),
                              bytes);
    }
    return RegSetValueExW(Handle(key), Wide(name).c_str(), 0, valueType, size ? data : nullptr, size);
}

long QueryValueCount(const Key& key, std::uint32_t* count) {
    ++g_calls;
    if (!key) return ERROR_INVALID_HANDLE;
    DWORD subKeys = 0, longestSubKey = 0, longestClass = 0, values = 0, longestName = 0, longestData = 0,
          securitySize = 0;
    FILETIME lastWrite{};
    const LONG rc = RegQueryInfoKeyW(Handle(key), nullptr, nullptr, nullptr, &subKeys, &longestSubKey,
                                     &longestClass, &values, &longestName, &longestData, &securitySize,
                                     &lastWrite);
    if (rc == ERROR_SUCCESS) *count = values;
    return rc;
}

long EnumKey(const Key& key, std::uint32_t index, std::uint32_t capacity, Text* name) {
    ++g_calls;
    if (!key) return ERROR_INVALID_HANDLE;
    std::wstring buffer(kKeyNameRoom, L'\0');
    DWORD length = kKeyNameRoom;
    const LONG rc = RegEnumKeyExW(Handle(key), index, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr);
    if (rc != ERROR_SUCCESS) return rc;
    Text narrow = Narrow(buffer.substr(0, length));
    if (narrow.size() + 1 > capacity) return ERROR_MORE_DATA;
    *name = std::move(narrow);
    return ERROR_SUCCESS;
}

long EnumValue(const Key& key, std::uint32_t index, std::uint32_t nameCapacity, Text* name, int* type,
               std::uint8_t* data, std::uint32_t* size) {
    ++g_calls;
    if (!key) return ERROR_INVALID_HANDLE;
    std::wstring wideName;
    DWORD valueType = REG_NONE;
    std::vector<BYTE> raw;
    const long rc = FetchByIndex(Handle(key), index, &wideName, &valueType, &raw);
    if (rc != ERROR_SUCCESS) return rc;
    Text narrow = Narrow(wideName);
    if (narrow.size() + 1 > nameCapacity) {
        Deliver(valueType, raw, type, nullptr, size);
        return ERROR_MORE_DATA;
    }
    *name = std::move(narrow);
    return Deliver(valueType, raw, type, data, size);
}

long FlushKey(const Key& key) {
    ++g_calls;
    if (!key) return ERROR_INVALID_HANDLE;
    return RegFlushKey(Handle(key));
}

long DeleteOpenedKey(const Key& key) {
    ++g_calls;
    if (!key) return ERROR_INVALID_HANDLE;
    // RegDeleteKey reopens the key by name and so follows a link to its target; only the
    // native call deletes the very key behind a handle. ntdll is in every process, so it is
    // looked up there rather than imported.
    using DeleteKeyRoutine = NTSTATUS(NTAPI*)(HANDLE);
    using ErrorOfStatusRoutine = ULONG(NTAPI*)(NTSTATUS);
    static const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    static const auto deleteKey =
        reinterpret_cast<DeleteKeyRoutine>(reinterpret_cast<void*>(GetProcAddress(ntdll, "NtDeleteKey")));
    static const auto errorOfStatus = reinterpret_cast<ErrorOfStatusRoutine>(
        reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlNtStatusToDosError")));
    if (!deleteKey || !errorOfStatus) return ERROR_CALL_NOT_IMPLEMENTED;
    const NTSTATUS status = deleteKey(Handle(key));
    return NT_SUCCESS(status) ? ERROR_SUCCESS : static_cast<long>(errorOfStatus(status));
}

long DeleteValue(const Key& key, const Text& name) {
    ++g_calls;
    if (!key) return ERROR_INVALID_HANDLE;
    return RegDeleteValueW(Handle(key), Wide(name).c_str());
}

std::uint64_t PlatformCallCount() { return g_calls; }

}  // namespace rt::reg
