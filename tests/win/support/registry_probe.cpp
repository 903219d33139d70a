/*
 * Implements the test registry helpers with direct Win32 registry calls, so the checks never go
 * through the code under test. ScratchKey wipes its family's tree below HKEY_CURRENT_USER both
 * when made and when destroyed, and then tries to delete the two parent keys. RegDeleteKeyW cannot
 * delete a key that still has subkeys, so those parents go only once no other family remains.
 * ReadAllValues enumerates value names and reads each one through ReadRawValue. ScopedLink creates
 * a link key and later deletes it by opening the link itself rather than what it points to.
 */
#include "support/registry_probe.h"

#include <sddl.h>

#include "platform/wide.h"

namespace testsupport {

// For example, family L"Values" gives sub_ "Software\DecorelleTests\Registry\Values"; the first
// delete clears anything a previous run left there.
ScratchKey::ScratchKey(const std::wstring& family) : sub_(kScratchBase + L"\\" + family) {
    DeleteTree(HKEY_CURRENT_USER, sub_);
}

ScratchKey::~ScratchKey() {
    DeleteTree(HKEY_CURRENT_USER, sub_);
    // Each of these two deletes fails harmlessly while another family's key is still below, so
    // only empty parents are removed.
    RegDeleteKeyW(HKEY_CURRENT_USER, kScratchBase.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\DecorelleTests");
}

rt::Text ScratchKey::path(const rt::Text& below) const {
    // With below "a\b", the result is
    // "HKEY_CURRENT_USER\Software\DecorelleTests\Registry\Values\a\b"; an empty below names the
    // scratch key itself.
    const rt::Text text = "HKEY_CURRENT_USER\\" + rt::Narrow(sub_);
    return below.empty() ? text : text + "\\" + below;
}

bool KeyExists(HKEY root, const std::wstring& sub) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, sub.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

void MakeKey(HKEY root, const std::wstring& sub) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(root, sub.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) == ERROR_SUCCESS) {
        RegCloseKey(key);
    }
}

void DeleteTree(HKEY root, const std::wstring& sub) {
    // Both results are ignored, so a missing key is not an error; the second call removes the key
    // itself if the first left it in place.
    RegDeleteTreeW(root, sub.c_str());
    RegDeleteKeyW(root, sub.c_str());
}

bool WriteRawValue(HKEY root, const std::wstring& sub, const std::wstring& name, DWORD type, const void* data,
                   DWORD size) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(root, sub.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    // A guard after the data: the registry would count a NUL that follows string data.
    std::vector<BYTE> copy(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + size);
    copy.insert(copy.end(), {0xFF, 0xFF, 0xFF});
    // A zero size passes no buffer at all, which stores an empty value; the guard bytes are never
    // counted because only `size` bytes are passed.
    const LONG rc = RegSetValueExW(key, name.c_str(), 0, type, size ? copy.data() : nullptr, size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

RawValue ReadRawValue(HKEY root, const std::wstring& sub, const std::wstring& name, bool wide) {
    RawValue value;
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, sub.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return value;
    const std::string narrowName(name.begin(), name.end());
    DWORD size = 0;
    // The first query has no buffer; it only reports the type and the size needed.
    LONG rc = wide ? RegQueryValueExW(key, name.c_str(), nullptr, &value.type, nullptr, &size)
                   : RegQueryValueExA(key, narrowName.c_str(), nullptr, &value.type, nullptr, &size);
    if (rc == ERROR_SUCCESS) {
        value.data.assign(size + 8, 0);  // room: the A form may ask for more than it returns
        DWORD got = static_cast<DWORD>(value.data.size());
        rc = wide ? RegQueryValueExW(key, name.c_str(), nullptr, &value.type, value.data.data(), &got)
                  : RegQueryValueExA(key, narrowName.c_str(), nullptr, &value.type, value.data.data(), &got);
        // Keeps only the bytes actually returned: for a 10-byte value the buffer is 18 bytes and
        // got comes back as 10.
        value.data.resize(got);
        value.found = rc == ERROR_SUCCESS;
    }
    RegCloseKey(key);
    // A failed second query could leave a type and bytes behind; resetting keeps the rule that a
    // value that is not found carries no data.
    if (!value.found) value = RawValue();
    return value;
}

std::map<std::wstring, RawValue> ReadAllValues(HKEY root, const std::wstring& sub) {
    std::map<std::wstring, RawValue> values;
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, sub.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return values;
    for (DWORD index = 0;; ++index) {
        // 16384 wide characters hold the registry's longest value name plus its NUL.
        wchar_t name[16384];
        // Reset on every pass because RegEnumValueW overwrites it with the length of the name it
        // read.
        DWORD nameLength = 16384;
        // The loop ends at ERROR_NO_MORE_ITEMS, or at the first other error.
        if (RegEnumValueW(key, index, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        RawValue value = ReadRawValue(root, sub, name);
        // A value that the separate read cannot get is left out of the map.
        if (value.found) values[name] = std::move(value);
    }
    RegCloseKey(key);
    return values;
}

DWORD ValueCount(HKEY root, const std::wstring& sub) {
    HKEY key = nullptr;
    DWORD values = 0;
    if (RegOpenKeyExW(root, sub.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
    // If this query fails, `values` stays 0.
    RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                     nullptr);
    RegCloseKey(key);
    return values;
}

std::vector<BYTE> Wire(const std::wstring& units) {
    // Wire(L"ab") gives the 4 bytes 61 00 62 00 (wchar_t is two bytes on Windows); no terminating
    // NUL is added.
    const auto* p = reinterpret_cast<const BYTE*>(units.data());
    return std::vector<BYTE>(p, p + units.size() * sizeof(wchar_t));
}

std::vector<BYTE> Wire(std::initializer_list<int> values) {
    std::vector<BYTE> out;
    // Only the low byte of each int is kept: 0x1FF becomes 0xFF, and 256 becomes 0.
    for (int v : values) out.push_back(static_cast<BYTE>(v));
    return out;
}

// StoredText("ab") gives 61 00 62 00 00 00: the UTF-16 units followed by one wide NUL.
std::vector<BYTE> StoredText(const std::string& text) { return Wire(rt::Wide(text) + L'\0'); }

std::wstring NativeCurrentUserPath(const std::wstring& sub) {
    std::wstring sid;
    HANDLE token = nullptr;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        BYTE buffer[256] = {};
        DWORD size = sizeof(buffer);
        wchar_t* text = nullptr;
        // If the token user information needs more than 256 bytes, this call fails and sid stays
        // empty, which yields "\Registry\User\\<sub>".
        if (GetTokenInformation(token, TokenUser, buffer, size, &size) &&
            ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &text)) {
            sid = text;
            LocalFree(text);
        }
        CloseHandle(token);
    }
    return L"\\Registry\\User\\" + sid + L"\\" + sub;
}

ScopedLink::ScopedLink(const std::wstring& sub, const std::wstring& target) : sub_(sub) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, sub.c_str(), 0, nullptr, REG_OPTION_CREATE_LINK,
                        KEY_ALL_ACCESS | KEY_CREATE_LINK, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return;
    }
    // The registry reads a link's target from the value named SymbolicLinkValue; the target is
    // stored as UTF-16 bytes without a NUL.
    made_ = RegSetValueExW(key, L"SymbolicLinkValue", 0, REG_LINK, reinterpret_cast<const BYTE*>(target.data()),
                           static_cast<DWORD>(target.size() * sizeof(wchar_t))) == ERROR_SUCCESS;
    RegCloseKey(key);
}

ScopedLink::~ScopedLink() {
    HKEY key = nullptr;
    // REG_OPTION_OPEN_LINK opens the link key itself instead of following it, and DELETE access is
    // what deleting through the handle needs.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, sub_.c_str(), REG_OPTION_OPEN_LINK, DELETE, &key) != ERROR_SUCCESS) return;
    using DeleteKeyRoutine = LONG(WINAPI*)(HANDLE);
    // NtDeleteKey deletes the key that the handle names, here the link itself; if the routine
    // cannot be found, the link is left in place.
    const auto deleteKey = reinterpret_cast<DeleteKeyRoutine>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtDeleteKey")));
    if (deleteKey) deleteKey(key);
    RegCloseKey(key);
}

}  // namespace testsupport
