#include "platform/folder_tree.h"

#include <windows.h>

#include <string>

#include "platform/wide.h"

namespace rt {

namespace {

// Empties and removes `folder` (no trailing backslash); true when it is gone.
bool RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch,
                                     nullptr, 0);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (entry.cFileName[0] == L'.') continue;  // ".", ".." and every dot-name stay
            const std::wstring child = folder + L"\\" + entry.cFileName;
            const DWORD attributes = entry.dwFileAttributes;
            if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
                if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                    RemoveDirectoryW(child.c_str());  // unlink only: what it points to is not ours
                } else {
                    RemoveTree(child);
                }
            } else {
                DeleteFileW(child.c_str());
            }
        } while (FindNextFileW(search, &entry));
        FindClose(search);
    }
    return RemoveDirectoryW(folder.c_str()) != FALSE;
}

}  // namespace

bool RemoveDirectoryTree(const Text& path) {
    if (IsRootOrEmptyPath(path)) return false;
    std::wstring folder = Wide(path);
    while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return RemoveDirectoryW(folder.c_str()) != FALSE;
    return RemoveTree(folder);
}

bool RemoveEmptyFolder(const Text& path) {
    if (IsRootOrEmptyPath(path)) return false;
    return RemoveDirectoryW(Wide(path).c_str()) != FALSE;
}

bool RemoveFileForced(const Text& path) {
    if (path.empty()) return false;
    const std::wstring file = Wide(path);
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    if (attributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesW(file.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    return DeleteFileW(file.c_str()) != FALSE;
}

}  // namespace rt
