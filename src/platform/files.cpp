#include "platform/files.h"

#include <windows.h>
#include <shlwapi.h>

#include <algorithm>

#include "platform/final_path_win.h"
#include "platform/wide.h"

namespace rt {

bool WriteBytesToFile(const Text& path, const Bytes& data) {
    return WriteBytesToFile(path, data.data(), data.size());
}

bool WriteBytesToFile(const Text& path, const std::uint8_t* data, std::size_t size) {
    if (data == nullptr && size > 0) return false;
    FileWriter file;
    if (!file.Open(path)) return false;
    const bool written = file.Write(data, size);
    return file.Close() && written;
}

FileWriter::FileWriter() : handle_(INVALID_HANDLE_VALUE) {}

FileWriter::~FileWriter() { Close(); }

bool FileWriter::Open(const Text& path) {
    Close();
    if (path.empty()) return false;
    handle_ = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    return handle_ != INVALID_HANDLE_VALUE;
}

bool FileWriter::Write(const std::uint8_t* data, std::size_t size) {
    if (handle_ == INVALID_HANDLE_VALUE) return false;
    std::size_t done = 0;
    while (done < size) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 24));
        DWORD written = 0;
        if (!WriteFile(handle_, data + done, chunk, &written, nullptr) || written != chunk) return false;
        done += written;
    }
    return true;
}

bool FileWriter::Close() {
    if (handle_ == INVALID_HANDLE_VALUE) return false;
    const bool closed = CloseHandle(handle_) != FALSE;
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
}

std::optional<Text> FullPathOf(const Text& path) {
    const std::wstring wide = Wide(path);
    if (wide.empty()) return std::nullopt;
    const std::wstring full =
        win::FilledText([&](wchar_t* out, DWORD size) { return GetFullPathNameW(wide.c_str(), size, out, nullptr); });
    if (full.empty()) return std::nullopt;
    return Narrow(full);
}

bool FileExists(const Text& path) {
    return !path.empty() && GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool RemoveFile(const Text& path) { return !path.empty() && DeleteFileW(Wide(path).c_str()); }

bool SetFileAttributeBits(const Text& path, unsigned bits) {
    return !path.empty() && SetFileAttributesW(Wide(path).c_str(), bits);
}

bool IsDirectory(const Text& path) {
    // PathIsDirectory gives FILE_ATTRIBUTE_DIRECTORY for a folder; other non-zero results
    // (server shares) are no folder here.
    return !path.empty() && PathIsDirectoryW(Wide(path).c_str()) == FILE_ATTRIBUTE_DIRECTORY;
}

bool IsReparsePoint(const Text& path) {
    // Written with a trailing separator, the path would name what the link leads to.
    const std::wstring entry = win::WithoutTrailingSeparators(Wide(path));
    if (entry.empty()) return false;
    const DWORD attributes = GetFileAttributesW(entry.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool MakeDirectoryPath(const Text& path) {
    // Like MakeSureDirectoryPathExists: every folder up to the last backslash.
    const std::wstring wide = Wide(path);
    const std::size_t last = wide.find_last_of(L'\\');
    if (last == std::wstring::npos) return true;
    for (std::size_t at = wide.find(L'\\'); at != std::wstring::npos && at <= last; at = wide.find(L'\\', at + 1)) {
        const std::wstring prefix = wide.substr(0, at);
        if (prefix.empty() || (prefix.size() == 2 && prefix[1] == L':')) continue;
        const DWORD attributes = GetFileAttributesW(prefix.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
            continue;
        }
        if (!CreateDirectoryW(prefix.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
    }
    return true;
}

}  // namespace rt
