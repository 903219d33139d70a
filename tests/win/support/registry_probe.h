// Registry helpers for the tests: scratch keys, raw reads and writes straight through the
// platform's own registry functions (so the checks do not depend on the code under test), and
// registry links.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "platform/text.h"

namespace testsupport {

// Scratch keys of the registry class's tests live below this key of HKEY_CURRENT_USER.
inline const std::wstring kScratchBase = L"Software\\DecorelleTests\\Registry";

// A family's scratch key below kScratchBase: its tree is removed when made and when gone, and
// the empty parents after it.
class ScratchKey {
public:
    explicit ScratchKey(const std::wstring& family);
    ~ScratchKey();
    ScratchKey(const ScratchKey&) = delete;
    ScratchKey& operator=(const ScratchKey&) = delete;

    // The key below HKEY_CURRENT_USER.
    const std::wstring& sub() const { return sub_; }
    // Its textual path for the registry class, or that of `below` under it.
    rt::Text path(const rt::Text& below = rt::Text()) const;

private:
    std::wstring sub_;
};

bool KeyExists(HKEY root, const std::wstring& sub);

// Creates the key with every missing key on its path; failures are ignored.
void MakeKey(HKEY root, const std::wstring& sub);

// Deletes the key with everything below it; missing keys are fine.
void DeleteTree(HKEY root, const std::wstring& sub);

// Stores exactly `size` bytes with RegSetValueExW (string data is UTF-16 there), creating the
// key when missing; false on any failure.
bool WriteRawValue(HKEY root, const std::wstring& sub, const std::wstring& name, DWORD type, const void* data,
                   DWORD size);

struct RawValue {
    bool found = false;  // false: the key or the value is missing; the rest is empty then
    DWORD type = 0;
    std::vector<BYTE> data;  // the bytes as stored (or as the A form gives them)
};

// The value as RegQueryValueExW (wide = true) or RegQueryValueExA gives it; ASCII names only
// for the A form.
RawValue ReadRawValue(HKEY root, const std::wstring& sub, const std::wstring& name, bool wide = true);

// Every value of the key by name; empty when the key is missing.
std::map<std::wstring, RawValue> ReadAllValues(HKEY root, const std::wstring& sub);

// The number of values of the key; 0 when it is missing.
DWORD ValueCount(HKEY root, const std::wstring& sub);

// The bytes of UTF-16 units, or of the given byte values.
std::vector<BYTE> Wire(const std::wstring& units);
std::vector<BYTE> Wire(std::initializer_list<int> values);

// The REG_SZ data the registry holds for a code page 936 text: UTF-16 and one NUL.
std::vector<BYTE> StoredText(const std::string& text);

// The native name of a key below HKEY_CURRENT_USER, as a registry link's target names it:
// "\Registry\User\<the user's SID>\<sub>".
std::wstring NativeCurrentUserPath(const std::wstring& sub);

// A registry link at `sub` (below HKEY_CURRENT_USER) to the key with the native name `target`;
// it is removed again (as a link, never through it) when this goes out of scope.
class ScopedLink {
public:
    ScopedLink(const std::wstring& sub, const std::wstring& target);
    ~ScopedLink();
    ScopedLink(const ScopedLink&) = delete;
    ScopedLink& operator=(const ScopedLink&) = delete;

    bool made() const { return made_; }

private:
    std::wstring sub_;
    bool made_ = false;
};

}  // namespace testsupport
