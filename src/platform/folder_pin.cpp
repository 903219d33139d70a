#include "platform/folder_pin.h"

#include <windows.h>

#include <string>

#include "platform/final_path_win.h"
#include "platform/scoped_handle_win.h"
#include "platform/wide.h"

namespace rt {

namespace {

// Listing access takes part in the system's sharing checks (attribute access alone does not):
// while this handle is open, nobody can open the folder for deletion, so nobody can rename or
// remove it.
constexpr DWORD kPinAccess = FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
constexpr DWORD kPinSharing = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr DWORD kNoFollow = FILE_FLAG_OPEN_REPARSE_POINT;

std::size_t LastSeparator(const std::wstring& path) { return path.find_last_of(L"\\/"); }

// The last component as the system reads it: trailing dots and blanks dropped.
std::wstring LastName(const std::wstring& path) {
    const std::size_t at = LastSeparator(path);
    std::wstring name = at == std::wstring::npos ? path : path.substr(at + 1);
    while (!name.empty() && (name.back() == L'.' || name.back() == L' ')) name.pop_back();
    return name;
}

// Where the folder holding `path` really is; empty when it cannot be opened.
std::wstring ParentFinalPath(const std::wstring& path) {
    const std::size_t at = LastSeparator(path);
    if (at == std::wstring::npos) return std::wstring();
    std::wstring parent = path.substr(0, at + 1);  // "C:\" stays a root, never "C:"
    const win::KernelHandle handle(CreateFileW(parent.c_str(), FILE_READ_ATTRIBUTES,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return handle.valid() ? win::FinalPathOf(handle.get()) : std::wstring();
}

// `folder`'s final path joined with a name in it.
std::wstring Inside(const std::wstring& folder, const std::wstring& name) {
    return !folder.empty() && folder.back() == L'\\' ? folder + name : folder + L"\\" + name;
}

// Whether the handle's object is the entry `name` directly in the folder whose final path is
// `parentFinal`: not something a link on the way led to.
bool IsEntryOf(HANDLE handle, const std::wstring& parentFinal, const std::wstring& name) {
    if (parentFinal.empty() || name.empty()) return false;
    const std::wstring final = win::FinalPathOf(handle);
    return !final.empty() && win::SameFileName(final, Inside(parentFinal, name));
}

DWORD HandleAttributes(HANDLE handle) {
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof(tag))) return tag.FileAttributes;
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileInformationByHandle(handle, &info) ? info.dwFileAttributes : INVALID_FILE_ATTRIBUTES;
}

bool IsLinkAttributes(DWORD attributes) {
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

}  // namespace

struct FolderPin::State {
    win::KernelHandle handle;
    std::wstring path;  // as named, without trailing separators
    Text narrowPath;
    Text finalPath;
    std::wstring finalWide;
    bool linked = false;

    // Opens `path`; `parentFinal` is where its parent really is, when the caller holds it.
    static std::unique_ptr<State> Open(const std::wstring& named, const std::wstring* parentFinal) {
        auto state = std::make_unique<State>();
        state->path = win::WithoutTrailingSeparators(named);
        if (state->path.empty()) return nullptr;
        state->handle = win::KernelHandle(CreateFileW(state->path.c_str(), kPinAccess, kPinSharing, nullptr,
                                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | kNoFollow, nullptr));
        if (!state->handle.valid()) return nullptr;
        const DWORD attributes = HandleAttributes(state->handle.get());
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return nullptr;
        state->finalWide = win::FinalPathOf(state->handle.get());
        state->narrowPath = Narrow(state->path);
        state->finalPath = Narrow(state->finalWide);
        // Three views, as systems differ in what a handle opened without following tells: the
        // handle's own attributes; the entry's (looked at after the hold began, so it can no
        // longer change from a folder into a link); and whether the folder held is the one of
        // that name in its parent, which it is not when the open went through a link.
        const std::wstring parent = parentFinal ? *parentFinal : ParentFinalPath(state->path);
        state->linked = IsLinkAttributes(attributes) || IsLinkAttributes(GetFileAttributesW(state->path.c_str())) ||
                        !IsEntryOf(state->handle.get(), parent, LastName(state->path));
        return state;
    }
};

FolderPin::FolderPin() = default;

FolderPin::FolderPin(const Text& folder) : state_(State::Open(Wide(folder), nullptr)) {}

FolderPin::~FolderPin() = default;
FolderPin::FolderPin(FolderPin&&) noexcept = default;
FolderPin& FolderPin::operator=(FolderPin&&) noexcept = default;

bool FolderPin::held() const { return state_ != nullptr; }

bool FolderPin::linked() const { return state_ && state_->linked; }

const Text& FolderPin::finalPath() const {
    static const Text kNone;
    return state_ ? state_->finalPath : kNone;
}

const Text& FolderPin::path() const {
    static const Text kNone;
    return state_ ? state_->narrowPath : kNone;
}

std::vector<FolderPin::Entry> FolderPin::entries() const {
    std::vector<Entry> found;
    if (!state_) return found;
    WIN32_FIND_DATAW entry;
    const win::FindHandle search(FindFirstFileExW((state_->path + L"\\*").c_str(), FindExInfoBasic, &entry,
                                                  FindExSearchNameMatch, nullptr, 0));
    if (!search.valid()) return found;
    do {
        const std::wstring name = entry.cFileName;
        if (name == L"." || name == L"..") continue;
        const DWORD attributes = entry.dwFileAttributes;
        found.push_back(Entry{Narrow(name), (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                              (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0,
                              (attributes & FILE_ATTRIBUTE_READONLY) != 0});
    } while (FindNextFileW(search.get(), &entry));
    return found;
}

FolderPin FolderPin::child(const Text& name) const {
    FolderPin pin;
    if (!state_ || name.empty()) return pin;
    std::unique_ptr<State> state = State::Open(Inside(state_->path, Wide(name)), &state_->finalWide);
    if (state && !state->linked) pin.state_ = std::move(state);
    return pin;
}

bool FolderPin::removeFile(const Text& name, bool force) const {
    if (!state_ || name.empty()) return false;
    const std::wstring file = Inside(state_->path, Wide(name));
    const DWORD entry = GetFileAttributesW(file.c_str());
    if (entry == INVALID_FILE_ATTRIBUTES) return false;
    if (IsLinkAttributes(entry)) {
        // The link itself goes; what it leads to is not touched, not even its attributes.
        return (entry & FILE_ATTRIBUTE_DIRECTORY) ? RemoveDirectoryW(file.c_str()) != FALSE
                                                  : DeleteFileW(file.c_str()) != FALSE;
    }
    if (entry & FILE_ATTRIBUTE_DIRECTORY) return false;
    const win::KernelHandle handle(CreateFileW(file.c_str(), DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                               OPEN_EXISTING, kNoFollow, nullptr));
    if (!handle.valid()) return false;
    const DWORD attributes = HandleAttributes(handle.get());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
        return false;
    if (!IsEntryOf(handle.get(), state_->finalWide, LastName(file))) return false;  // reached through a link
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        if (!force) return false;
        FILE_BASIC_INFO basic{};
        basic.FileAttributes = (attributes & ~FILE_ATTRIBUTE_READONLY) ? (attributes & ~FILE_ATTRIBUTE_READONLY)
                                                                       : FILE_ATTRIBUTE_NORMAL;
        if (!SetFileInformationByHandle(handle.get(), FileBasicInfo, &basic, sizeof(basic))) return false;
    }
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    return SetFileInformationByHandle(handle.get(), FileDispositionInfo, &disposition, sizeof(disposition)) != FALSE;
}

bool FolderPin::removeIfEmpty() {
    if (!state_) return false;
    const std::wstring path = state_->path;
    // The hold keeps everyone from deleting the folder, this program too: it goes first.
    state_.reset();
    return RemoveDirectoryW(path.c_str()) != FALSE;
}

void FolderPin::release() { state_.reset(); }

}  // namespace rt
