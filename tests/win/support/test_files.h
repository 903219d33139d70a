// Files and folders for tests, made and read without the product's own code, so a fault there
// cannot hide in the test's set-up or its checks.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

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

// The path in a form the file functions take at any length.
inline std::wstring AnyLength(const std::wstring& path) {
    return path.size() < MAX_PATH - 12 || path.compare(0, 4, L"\\\\?\\") == 0 ? path : L"\\\\?\\" + path;
}

// Creates the folder (its parent must exist); true when it exists afterwards.
inline bool MakeTestFolder(const std::wstring& path) {
    return CreateDirectoryW(AnyLength(path).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

inline bool TestPathExists(const std::wstring& path) {
    return GetFileAttributesW(AnyLength(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Creates or replaces the file with `content`; false when it cannot be written.
inline bool WriteTestFile(const std::wstring& path, const std::string& content, bool readOnly = false) {
    const std::wstring wide = AnyLength(path);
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

inline bool WriteTestFile(const rt::Text& path, const std::string& content, bool readOnly = false) {
    return WriteTestFile(rt::Wide(path), content, readOnly);
}

// Makes the folder `top` (its parent must exist) with what users and programs leave in an
// installation: files and folders named outside code page 936, and a chain of three folders of
// 200 characters each below "userdata", holding "deep.txt".
inline void PlantWideAndDeepNames(const std::wstring& top) {
    const wchar_t* const names[] = {L"userdata\\espa\u00F1a.txt", L"userdata\\\uD55C\uAE00.txt", L"stra\u00DFe.cfg",
                                    L"\u00E9t\u00E9\\\u0440\u0443\u0441.dat"};
    for (const std::wstring& folder : {top, top + L"\\userdata", top + L"\\\u00E9t\u00E9"})
        if (!MakeTestFolder(folder)) ADD_FAILURE() << "cannot make a folder in " << rt::Narrow(top);
    for (const wchar_t* name : names)
        if (!WriteTestFile(top + L"\\" + name, "user")) ADD_FAILURE() << "cannot write a file in " << rt::Narrow(top);
    std::wstring deep = top + L"\\userdata";
    for (const wchar_t letter : {L'a', L'b', L'c'})
        if (!MakeTestFolder(deep += L"\\" + std::wstring(200, letter))) ADD_FAILURE() << "cannot make a deep folder";
    if (!WriteTestFile(deep + L"\\deep.txt", "deep")) ADD_FAILURE() << "cannot write the deep file";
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
