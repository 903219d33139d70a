/*
 * Extracts a ZIP archive by mapping the whole file read-only and passing its bytes to zip::Extract
 * together with a WinSink. The sink turns the target into a full extended-length path, creates
 * every folder on the way, and then answers the extractor's requests for folders and files under
 * that base. Each file is written to a temporary file in its own folder and moved over the final
 * name only on Commit. A WinFile destroyed without a successful Commit deletes its temporary file,
 * so a failed entry leaves nothing under its name.
 */
#include "platform/archive.h"

#include <windows.h>

#include <string>

#include "platform/scoped_handle_win.h"
#include "platform/wide.h"
#include "platform/temp_file_win.h"
#include "platform/zip/zip_extract.h"

namespace rt {

namespace {

using OwnedHandle = win::KernelHandle;

// A read-only view of a whole file.
class MappedFile {
public:
    // Only the view is kept; the file and mapping handles close when Open returns, and Windows
    // keeps the mapping alive while the view exists.
    ~MappedFile() {
        if (view_) UnmapViewOfFile(view_);
    }
    bool Open(const std::wstring& path) {
        OwnedHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
        LARGE_INTEGER size{};
        // An empty file fails here, because a zero-length file cannot be mapped; so does a file
        // larger than size_t can address.
        if (!file.valid() || !GetFileSizeEx(file.get(), &size) || size.QuadPart <= 0) return false;
        if (static_cast<unsigned long long>(size.QuadPart) > static_cast<std::size_t>(-1)) return false;
        OwnedHandle mapping(CreateFileMappingW(file.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
        if (!mapping.valid()) return false;
        // Offset 0 and length 0 map the whole file.
        view_ = static_cast<const std::uint8_t*>(MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0));
        size_ = static_cast<std::size_t>(size.QuadPart);
        return view_ != nullptr;
    }
    const std::uint8_t* data() const { return view_; }
    std::size_t size() const { return size_; }

private:
    const std::uint8_t* view_ = nullptr;
    std::size_t size_ = 0;
};

// The extended-length form of a full path, so deep entries are not cut at MAX_PATH.
std::wstring ExtendedPath(const std::wstring& full) {
    // A path already in extended form is returned unchanged; "\\srv\sh\x" becomes
    // "\\?\UNC\srv\sh\x" and "C:\x" becomes "\\?\C:\x".
    if (full.compare(0, 4, L"\\\\?\\") == 0) return full;
    if (full.compare(0, 2, L"\\\\") == 0) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

// Length of the root ("C:\", "\\server\share\") of a full path; 0 when it has none.
std::size_t RootLength(const std::wstring& full) {
    // Examples: "C:\a\b" gives 3; "\\srv\sh\a" gives 9, the index just after the separator that
    // ends the share; "\\srv\sh" with nothing after the share gives its whole length, 7.
    if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\') return 3;
    if (full.compare(0, 2, L"\\\\") == 0) {
        const std::size_t server = full.find(L'\\', 2);
        if (server == std::wstring::npos) return 0;
        const std::size_t share = full.find(L'\\', server + 1);
        return share == std::wstring::npos ? full.size() : share + 1;
    }
    return 0;
}

bool EnsureFolder(const std::wstring& path) {
    // CreateDirectoryW fails for a folder that already exists, so the path is then accepted if it
    // is a folder; an existing file of that name counts as failure.
    if (CreateDirectoryW(path.c_str(), nullptr)) return true;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring PartToWide(const std::string& part, bool utf8) {
    if (!utf8) return Wide(part);
    // MB_ERR_INVALID_CHARS makes malformed UTF-8 give length 0, so the part comes back empty;
    // MakeFolder and NewFile's file-name check reject that.
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, part.data(), static_cast<int>(part.size()), nullptr, 0);
    if (n <= 0) return std::wstring();
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, part.data(), static_cast<int>(part.size()), out.data(), n);
    return out;
}

class WinFile : public zip::OutputFile {
public:
    WinFile(HANDLE file, std::wstring temp, std::wstring final)
        : file_(file), temp_(std::move(temp)), final_(std::move(final)) {}
    ~WinFile() override {
        file_.reset();
        if (!committed_) DeleteFileW(temp_.c_str());
    }
    bool Write(const std::uint8_t* data, std::size_t size) override {
        while (size > 0) {
            // Writes in pieces of at most 1 << 24 bytes (16 MiB), so each count fits a DWORD even
            // when size_t is 64 bits; a short write counts as failure.
            const DWORD chunk = static_cast<DWORD>(size < (1u << 24) ? size : (1u << 24));
            DWORD written = 0;
            if (!WriteFile(file_.get(), data, chunk, &written, nullptr) || written != chunk) return false;
            data += chunk;
            size -= chunk;
        }
        return true;
    }
    bool Commit() override {
        // The temporary file is closed before it is moved; if reset reports failure, the commit
        // fails and the destructor deletes the temporary file.
        if (!file_.reset()) return false;
        if (MoveFileExW(temp_.c_str(), final_.c_str(), MOVEFILE_REPLACE_EXISTING)) return committed_ = true;
        // A read-only (or hidden or system) file is replaced too; it keeps its attributes on failure.
        const DWORD attributes = GetFileAttributesW(final_.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
        if (!SetFileAttributesW(final_.c_str(), FILE_ATTRIBUTE_NORMAL)) return false;
        if (MoveFileExW(temp_.c_str(), final_.c_str(), MOVEFILE_REPLACE_EXISTING)) return committed_ = true;
        SetFileAttributesW(final_.c_str(), attributes);
        return false;
    }

private:
    OwnedHandle file_;
    std::wstring temp_, final_;
    bool committed_ = false;
};

class WinSink : public zip::Sink {
public:
    explicit WinSink(std::wstring target) : target_(std::move(target)) {}

    bool PrepareTarget() override {
        // The full form folds doubled separators and "." parts; then every folder on the way.
        const DWORD n = GetFullPathNameW(target_.c_str(), 0, nullptr, nullptr);
        if (target_.empty() || n == 0) return false;
        std::wstring full(n, L'\0');
        const DWORD got = GetFullPathNameW(target_.c_str(), n, full.data(), nullptr);
        if (got == 0 || got >= n) return false;
        full.resize(got);
        while (full.size() > 3 && full.back() == L'\\') full.pop_back();
        const std::size_t root = RootLength(full);
        if (root == 0) return false;
        // Each prefix that ends at a separator after the root is created in turn; for "C:\a\b",
        // "C:\a" is made here and the full path below.
        for (std::size_t at = full.find(L'\\', root); at != std::wstring::npos; at = full.find(L'\\', at + 1))
            if (!EnsureFolder(ExtendedPath(full.substr(0, at)))) return false;
        base_ = ExtendedPath(full);
        // A target that is only the root is not created.
        if (full.size() > root && !EnsureFolder(base_)) return false;
        if (base_.back() != L'\\') base_ += L'\\';
        return true;
    }

    bool MakeFolder(const zip::EntryPath& path, std::size_t count) override {
        // count must be between 1 and parts.size(); the folder made is base_ followed by the first
        // count parts.
        if (count == 0 || count > path.parts.size()) return false;
        std::wstring folder = base_;
        for (std::size_t i = 0; i < count; ++i) {
            const std::wstring part = PartToWide(path.parts[i], path.utf8);
            if (part.empty()) return false;
            if (i > 0) folder += L'\\';
            folder += part;
        }
        return EnsureFolder(folder);
    }

    std::unique_ptr<zip::OutputFile> NewFile(const zip::EntryPath& path) override {
        if (path.parts.empty()) return nullptr;
        std::wstring folder = base_;
        // Every part but the last forms the folder; the last part is the file name.
        for (std::size_t i = 0; i + 1 < path.parts.size(); ++i) folder += PartToWide(path.parts[i], path.utf8) + L'\\';
        const std::wstring name = PartToWide(path.parts.back(), path.utf8);
        if (name.empty()) return nullptr;
        std::wstring temp;
        // The temporary file is made in the entry's own folder, so the later MoveFileExW is a
        // rename on the same volume.
        const HANDLE file =
            win::CreateTemporaryFile(folder, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, temp);
        if (file == INVALID_HANDLE_VALUE) return nullptr;
        return std::make_unique<WinFile>(file, temp, folder + name);
    }

private:
    std::wstring target_;
    std::wstring base_;  // extended form of the target, ending in "\"
};

}  // namespace

int ExtractArchive(const Text& unit, const Text& archivePath, const Text& targetFolder) {
    (void)unit;  // the installer's window has a single ZIP unit
    const std::wstring path = Wide(archivePath);
    // -1 only for an empty path, or when the lookup fails with file-not-found or path-not-found;
    // any other attribute failure, such as access denied, gives 0.
    if (path.empty() || GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (path.empty() || error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return -1;
        return 0;
    }
    MappedFile archive;
    if (!archive.Open(path)) return 0;
    WinSink sink(Wide(targetFolder));
    return zip::Extract(archive.data(), archive.size(), sink).ok() ? 1 : 0;
}

}  // namespace rt
