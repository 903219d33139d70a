#include "platform/files.h"

#include <windows.h>
#include <shlwapi.h>

#include <algorithm>

#include "platform/final_path_win.h"
#include "platform/nt_file_win.h"
#include "platform/scoped_handle_win.h"
#include "platform/temp_file_win.h"
#include "platform/wide.h"

namespace rt {

namespace {

// The folder the entry `path` names lies in, opened for working on its entries, and the entry's
// name there; invalid when the path names no entry in a folder.
win::KernelHandle OpenFolderOf(const Text& path, std::wstring& name) {
    const std::wstring full = win::NormalisedPath(Wide(path));
    const std::size_t at = full.find_last_of(L"\\/");
    if (at == std::wstring::npos || at + 1 >= full.size()) return win::KernelHandle();
    name = full.substr(at + 1);
    return win::KernelHandle(CreateFileW(win::Unlimited(full.substr(0, at + 1)).c_str(),
                                         FILE_TRAVERSE | FILE_READ_ATTRIBUTES,
                                         win::kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

}  // namespace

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
    target_ = Wide(path);
    const std::size_t at = target_.find_last_of(L"\\/:");
    const std::wstring folder = at == std::wstring::npos ? std::wstring() : target_.substr(0, at + 1);
    handle_ = win::CreateTemporaryFile(folder, FILE_ATTRIBUTE_NORMAL, temp_);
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
    // A rename replaces the entry of that name itself, a link too, never what it leads to.
    if (closed && MoveFileExW(temp_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    DeleteFileW(temp_.c_str());  // made new by this writer: no link
    return false;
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

bool RemoveFile(const Text& path) {
    // Never by the path: some systems delete what a link of that name leads to.
    std::wstring name;
    const win::KernelHandle folder = OpenFolderOf(path, name);
    return folder.valid() && win::RemoveEntryItself(folder.get(), name, false);
}

bool IsLinkEntry(const Text& path) {
    std::wstring name;
    const win::KernelHandle folder = OpenFolderOf(path, name);
    return folder.valid() && win::EntryIsLink(folder.get(), name).value_or(false);
}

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
