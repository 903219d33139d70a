// Scratch keys under HKEY_CURRENT_USER\Software\DecorelleTests\Registry for the registry tests,
// and raw reads and writes through the platform's own functions, independent of the class.
#pragma once

#include <windows.h>
#include <sddl.h>

#include <string>
#include <vector>

#include "platform/text.h"

namespace testreg {

inline const std::wstring kBase = L"Software\\DecorelleTests\\Registry";

// Removes the family's key tree when made and when gone, and the empty parents after it.
class ScratchKey {
public:
    explicit ScratchKey(const std::wstring& family) : sub_(kBase + L"\\" + family) { Remove(); }
    ~ScratchKey() {
        Remove();
        RegDeleteKeyW(HKEY_CURRENT_USER, kBase.c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\DecorelleTests");
    }
    ScratchKey(const ScratchKey&) = delete;
    ScratchKey& operator=(const ScratchKey&) = delete;

    // The key below HKEY_CURRENT_USER, and its textual path for the class.
    const std::wstring& sub() const { return sub_; }
    rt::Text path(const rt::Text& below = rt::Text()) const {
        rt::Text text = "HKEY_CURRENT_USER\\Software\\DecorelleTests\\Registry\\" + family();
        return below.empty() ? text : text + "\\" + below;
    }

private:
    rt::Text family() const {
        const std::wstring name = sub_.substr(kBase.size() + 1);
        return rt::Text(name.begin(), name.end());  // family names are ASCII
    }
    void Remove() { RegDeleteTreeW(HKEY_CURRENT_USER, sub_.c_str()); }
    std::wstring sub_;
};

inline bool KeyExists(HKEY root, const std::wstring& sub) {
    HKEY key;
    if (RegOpenKeyExW(root, sub.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

inline void MakeKey(HKEY root, const std::wstring& sub) {
    HKEY key;
    if (RegCreateKeyExW(root, sub.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) == ERROR_SUCCESS) {
        RegCloseKey(key);
    }
}

// Stores exactly `size` bytes with RegSetValueExW (string data is UTF-16 there).
inline bool RawSet(HKEY root, const std::wstring& sub, const std::wstring& name, DWORD type, const void* data,
                   DWORD size) {
    HKEY key;
    if (RegCreateKeyExW(root, sub.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    // A guard after the data: the registry would count a NUL that follows string data.
    std::vector<BYTE> copy(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + size);
    copy.insert(copy.end(), {0xFF, 0xFF, 0xFF});
    const LONG rc = RegSetValueExW(key, name.c_str(), 0, type, size ? copy.data() : nullptr, size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

inline bool RawSetWide(HKEY root, const std::wstring& sub, const std::wstring& name, DWORD type,
                       const std::wstring& units) {
    return RawSet(root, sub, name, type, units.data(), static_cast<DWORD>(units.size() * sizeof(wchar_t)));
}

struct RawValue {
    bool found = false;
    DWORD type = 0;
    std::vector<BYTE> data;
};

// The stored value as RegQueryValueExW (wide = true) or RegQueryValueExA gives it.
inline RawValue RawGet(HKEY root, const std::wstring& sub, const std::wstring& name, bool wide = true) {
    RawValue value;
    HKEY key;
    if (RegOpenKeyExW(root, sub.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return value;
    const std::string narrowName(name.begin(), name.end());  // ASCII names only for the A form
    DWORD size = 0;
    LONG rc = wide ? RegQueryValueExW(key, name.c_str(), nullptr, &value.type, nullptr, &size)
                   : RegQueryValueExA(key, narrowName.c_str(), nullptr, &value.type, nullptr, &size);
    if (rc == ERROR_SUCCESS) {
        value.data.assign(size + 8, 0);  // room: the A form may ask for more than it returns
        DWORD got = static_cast<DWORD>(value.data.size());
        rc = wide ? RegQueryValueExW(key, name.c_str(), nullptr, &value.type, value.data.data(), &got)
                  : RegQueryValueExA(key, narrowName.c_str(), nullptr, &value.type, value.data.data(), &got);
        value.data.resize(got);
        value.found = rc == ERROR_SUCCESS;
    }
    RegCloseKey(key);
    return value;
}

inline DWORD ValueCount(HKEY root, const std::wstring& sub) {
    HKEY key;
    DWORD values = 0;
    if (RegOpenKeyExW(root, sub.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
    RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                     nullptr);
    RegCloseKey(key);
    return values;
}

// The native name of a key below HKEY_CURRENT_USER, as a registry link's target names it:
// "\Registry\User\<the user's SID>\<sub>".
inline std::wstring NativeCurrentUserPath(const std::wstring& sub) {
    std::wstring sid;
    HANDLE token = nullptr;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        BYTE buffer[256] = {};
        DWORD size = sizeof(buffer);
        wchar_t* text = nullptr;
        if (GetTokenInformation(token, TokenUser, buffer, size, &size) &&
            ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &text)) {
            sid = text;
            LocalFree(text);
        }
        CloseHandle(token);
    }
    return L"\\Registry\\User\\" + sid + L"\\" + sub;
}

// A registry link at `sub` (below HKEY_CURRENT_USER) to the key with the native name `target`;
// it is removed again (as a link, never through it) when this goes out of scope.
class ScopedLink {
public:
    ScopedLink(const std::wstring& sub, const std::wstring& target) : sub_(sub) {
        HKEY key;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, sub.c_str(), 0, nullptr, REG_OPTION_CREATE_LINK,
                            KEY_ALL_ACCESS | KEY_CREATE_LINK, nullptr, &key, nullptr) != ERROR_SUCCESS) {
            return;
        }
        made_ = RegSetValueExW(key, L"SymbolicLinkValue", 0, REG_LINK, reinterpret_cast<const BYTE*>(target.data()),
                               static_cast<DWORD>(target.size() * sizeof(wchar_t))) == ERROR_SUCCESS;
        RegCloseKey(key);
    }
    ~ScopedLink() {
        HKEY key;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, sub_.c_str(), REG_OPTION_OPEN_LINK, DELETE, &key) != ERROR_SUCCESS) return;
        using DeleteKeyRoutine = LONG(WINAPI*)(HANDLE);
        const auto deleteKey = reinterpret_cast<DeleteKeyRoutine>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtDeleteKey")));
        if (deleteKey) deleteKey(key);
        RegCloseKey(key);
    }
    ScopedLink(const ScopedLink&) = delete;
    ScopedLink& operator=(const ScopedLink&) = delete;

    bool made() const { return made_; }

private:
    std::wstring sub_;
    bool made_ = false;
};

inline std::vector<BYTE> Wire(const std::wstring& units) {
    const auto* p = reinterpret_cast<const BYTE*>(units.data());
    return std::vector<BYTE>(p, p + units.size() * sizeof(wchar_t));
}

inline std::vector<BYTE> Wire(std::initializer_list<int> values) {
    std::vector<BYTE> out;
    for (int v : values) out.push_back(static_cast<BYTE>(v));
    return out;
}

}  // namespace testreg
