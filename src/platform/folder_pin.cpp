#include "platform/folder_pin.h"

#include <windows.h>

#include <optional>
#include <string>

#include "platform/final_path_win.h"
#include "platform/nt_file_win.h"
#include "platform/scoped_handle_win.h"
#include "platform/wide.h"

namespace rt {

namespace {

// Listing access takes part in the system's sharing checks (attribute access alone does not):
// while this handle is open, nobody can open the folder for deletion, so nobody can rename or
// remove it.
constexpr DWORD kPinAccess = FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES;
constexpr DWORD kPinSharing = FILE_SHARE_READ | FILE_SHARE_WRITE;

std::wstring Joined(const std::wstring& folder, const std::wstring& name) {
    return !folder.empty() && folder.back() == L'\\' ? folder + name : folder + L"\\" + name;
}

win::KernelHandle Duplicate(HANDLE handle) {
    HANDLE copy = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS))
        return win::KernelHandle();
    return win::KernelHandle(copy);
}

// Where the handle's object lies when the system gives no final path (some give none past a
// few hundred characters): its path on its volume, on the drive of `named` when that drive is
// the same volume.
std::wstring FinalPathFallback(HANDLE handle, const std::wstring& named) {
    if (named.size() < 3 || named[1] != L':') return std::wstring();
    const std::wstring onVolume = win::VolumePathOf(handle);
    BY_HANDLE_FILE_INFORMATION info{};
    DWORD serial = 0;
    const std::wstring root = named.substr(0, 2) + L"\\";
    if (onVolume.empty() || !GetFileInformationByHandle(handle, &info) ||
        !GetVolumeInformationW(root.c_str(), nullptr, 0, &serial, nullptr, nullptr, nullptr, 0) ||
        serial != info.dwVolumeSerialNumber)
        return std::wstring();
    return named.substr(0, 2) + onVolume;
}

}  // namespace

struct FolderPin::State {
    win::KernelHandle parent;  // the folder it lies in, shared with everyone: where it is removed from
    win::KernelHandle handle;
    std::wstring path;
    std::wstring name;
    Text narrowPath;
    mutable std::optional<Text> finalPath;
    bool linked = false;

    // Opens the folder `name` in the folder behind `parent`.
    static std::unique_ptr<State> Open(win::KernelHandle parent, const std::wstring& path, const std::wstring& name) {
        if (!parent.valid()) return nullptr;
        win::KernelHandle handle = win::OpenEntry(parent.get(), name, kPinAccess, kPinSharing, true);
        if (!handle.valid()) return nullptr;
        const DWORD attributes = win::AttributesOf(handle.get());
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return nullptr;
        auto state = std::make_unique<State>();
        // Two views, as systems differ in what a handle opened without following tells: the
        // handle's own attributes, and whether the object held is the entry of that name in its
        // parent itself, which it is not when the open went through a link.
        state->linked = win::IsReparse(attributes) || !win::IsEntryItself(handle.get(), parent.get(), name);
        state->parent = std::move(parent);
        state->handle = std::move(handle);
        state->path = path;
        state->name = name;
        state->narrowPath = Narrow(path);
        return state;
    }

    // Opens the folder `named` names from the folder above it.
    static std::unique_ptr<State> Open(const std::wstring& named) {
        const std::wstring path = win::NormalisedPath(named);
        const std::size_t at = path.find_last_of(L"\\/");
        if (at == std::wstring::npos || at + 1 >= path.size()) return nullptr;  // a root, or no folder path
        const std::wstring parentPath = path.substr(0, at + 1);  // "C:\" stays a root, never "C:"
        win::KernelHandle parent(CreateFileW(win::Unlimited(parentPath).c_str(), FILE_TRAVERSE | FILE_READ_ATTRIBUTES,
                                             win::kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        return Open(std::move(parent), path, path.substr(at + 1));
    }
};

FolderPin::FolderPin() = default;

FolderPin::FolderPin(const Text& folder) : state_(State::Open(Wide(folder))) {}

FolderPin::~FolderPin() = default;
FolderPin::FolderPin(FolderPin&&) noexcept = default;
FolderPin& FolderPin::operator=(FolderPin&&) noexcept = default;

bool FolderPin::held() const { return state_ != nullptr; }

bool FolderPin::linked() const { return state_ && state_->linked; }

const Text& FolderPin::finalPath() const {
    static const Text kNone;
    if (!state_) return kNone;
    if (!state_->finalPath) {
        std::wstring final = win::FinalPathOf(state_->handle.get());
        if (final.empty()) final = FinalPathFallback(state_->handle.get(), state_->path);
        state_->finalPath = Narrow(final);
    }
    return *state_->finalPath;
}

const Text& FolderPin::path() const {
    static const Text kNone;
    return state_ ? state_->narrowPath : kNone;
}

std::size_t FolderPin::pathCharacters() const { return state_ ? state_->path.size() : 0; }

std::vector<FolderPin::Entry> FolderPin::entries() const {
    std::vector<Entry> found;
    if (!state_) return found;
    win::ListEntries(state_->handle.get(), [&](const std::wstring& name, DWORD attributes) {
        found.push_back(Entry{name, (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                              (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0});
    });
    return found;
}

FolderPin::EntryState FolderPin::entryState(const std::wstring& name) const {
    if (!state_) return EntryState::Missing;
    const std::optional<bool> link = win::EntryIsLink(state_->handle.get(), name);
    if (!link) return EntryState::Missing;
    return *link ? EntryState::Link : EntryState::Itself;
}

FolderPin::EntryState FolderPin::entryState(const Text& name) const { return entryState(Wide(name)); }

FolderPin FolderPin::child(const std::wstring& name) const {
    FolderPin pin;
    if (!state_ || name.empty()) return pin;
    std::unique_ptr<State> state = State::Open(Duplicate(state_->handle.get()), Joined(state_->path, name), name);
    if (state && !state->linked) pin.state_ = std::move(state);
    return pin;
}

FolderPin FolderPin::child(const Text& name) const { return child(Wide(name)); }

bool FolderPin::removeFile(const std::wstring& name, bool force) const {
    return state_ && win::RemoveEntryItself(state_->handle.get(), name, force);
}

bool FolderPin::removeFile(const Text& name, bool force) const { return removeFile(Wide(name), force); }

bool FolderPin::removeIfEmpty() {
    if (!state_) return false;
    const win::KernelHandle parent = std::move(state_->parent);
    const std::wstring name = state_->name;
    // The hold keeps everyone from deleting the folder, this program too: it goes first.
    state_.reset();
    const win::KernelHandle folder =
        win::OpenEntry(parent.get(), name, DELETE | FILE_READ_ATTRIBUTES, win::kShareAll, true);
    return folder.valid() && win::IsEntryItself(folder.get(), parent.get(), name) &&
           win::MarkForDeletion(folder.get());
}

void FolderPin::release() { state_.reset(); }

}  // namespace rt
