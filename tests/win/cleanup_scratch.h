// A scratch folder under the temporary folder for the clean-up tests, removed with everything
// in it (read-only files too) when the test ends.
#pragma once

#include <windows.h>

#include <string>

#include "platform/text.h"
#include "platform/wide.h"

namespace cleanup_test {

inline void ForceRemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring child = folder + L"\\" + name;
            SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                ForceRemoveTree(child);
            } else {
                DeleteFileW(child.c_str());
            }
        } while (FindNextFileW(search, &entry));
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

inline bool Exists(const rt::Text& path) { return GetFileAttributesW(rt::Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

inline void MakeFolder(const rt::Text& path) { CreateDirectoryW(rt::Wide(path).c_str(), nullptr); }

inline void MakeFile(const rt::Text& path, const std::string& content = "x", bool readOnly = false) {
    HANDLE file = CreateFileW(rt::Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    DWORD written = 0;
    WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(file);
    if (readOnly) SetFileAttributesW(rt::Wide(path).c_str(), FILE_ATTRIBUTE_READONLY);
}

inline std::string ReadFile(const rt::Text& path) {
    HANDLE file = CreateFileW(rt::Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::string();
    std::string content(1 << 16, '\0');
    DWORD read = 0;
    ::ReadFile(file, &content[0], static_cast<DWORD>(content.size()), &read, nullptr);
    CloseHandle(file);
    content.resize(read);
    return content;
}

// "<temp>\DecorelleTests-<name>-<pid>" (no trailing backslash), made fresh.
class Scratch {
public:
    explicit Scratch(const char* name) {
        wchar_t temp[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH, temp);
        root_ = rt::Narrow(temp) + "DecorelleTests-" + name + "-" + std::to_string(GetCurrentProcessId());
        ForceRemoveTree(rt::Wide(root_));
        MakeFolder(root_);
    }
    ~Scratch() { ForceRemoveTree(rt::Wide(root_)); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    const rt::Text& root() const { return root_; }
    rt::Text operator/(const rt::Text& relative) const { return root_ + "\\" + relative; }

private:
    rt::Text root_;
};

}  // namespace cleanup_test
