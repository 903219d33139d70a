// Raw registry reads and clean-up for tests, straight through the wide registry functions so
// the checks do not depend on the code under test.
#pragma once

#include <windows.h>

#include <map>
#include <optional>
#include <string>

namespace testsupport {

struct RawValue {
    DWORD type = 0;
    std::wstring data;  // the stored bytes as UTF-16 units (REG_SZ: with its terminating NUL)
    DWORD size = 0;     // the stored length in bytes
};

// The value, or none when the key or the value is missing.
std::optional<RawValue> ReadRawValue(HKEY root, const std::wstring& key, const std::wstring& name);

// Every value of the key by name; empty when the key is missing.
std::map<std::wstring, RawValue> ReadAllValues(HKEY root, const std::wstring& key);

bool KeyExists(HKEY root, const std::wstring& key);

// Deletes the key with everything below it; missing keys are fine.
void DeleteTree(HKEY root, const std::wstring& key);

// The REG_SZ data the registry holds for a code page 936 text: UTF-16 plus one NUL.
std::wstring StoredText(const std::string& text);

}  // namespace testsupport
