// Files and folders for tests, made and read without the product's own code, so a fault there
// cannot hide in the test's set-up or its checks.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "platform/text.h"
#include "platform/wide.h"

namespace testing_support {

// Removes a file, or a folder with everything in it (read-only files too); missing is fine.
// A linked folder is unlinked at most, never entered: what it leads to is not the test's.
inline void RemoveTree(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        RemoveDirectoryW(path.c_str());
    } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = found.cFileName;
                if (name != L"." && name != L"..") RemoveTree(path + L"\\" + name);
            } while (FindNextFileW(search, &found));
            FindClose(search);
        }
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_DIRECTORY);
        RemoveDirectoryW(path.c_str());
    } else {
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
    }
}

// Creates or replaces the file with `content`; false when it cannot be written.
inline bool WriteTestFile(const rt::Text& path, const std::string& content, bool readOnly = false) {
    const std::wstring wide = rt::Wide(path);
    SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
                    written == content.size();
    CloseHandle(file);
    if (readOnly) SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY);
    return ok;
}

// The whole file, or nothing when it cannot be opened.
inline std::optional<std::string> ReadTestFile(const rt::Text& path) {
    HANDLE file = CreateFileW(rt::Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string content;
    char buffer[1 << 16];
    DWORD read = 0;
    while (::ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0) content.append(buffer, read);
    CloseHandle(file);
    return content;
}

// The file's bytes; none when it cannot be opened.
inline rt::Bytes ReadTestFileBytes(const rt::Text& path) {
    const std::string content = ReadTestFile(path).value_or(std::string());
    return rt::Bytes(content.begin(), content.end());
}

}  // namespace testing_support
