#include "platform/folder_tree.h"

#include <algorithm>
#include <vector>

namespace rt {

namespace {

bool AnyFile(const std::wstring&) { return true; }

// Every file and folder, as a whole tree is removed: dot-names stay, read-only files stay.
constexpr TreeSweep kWholeTree{AnyFile, true, true, false};

}  // namespace

int SweepFolderTree(const FolderPin& folder, const TreeSweep& sweep) {
    int removed = 0;
    for (const FolderPin::Entry& entry : folder.entries()) {
        if (sweep.leavesDotNames && entry.name[0] == L'.') continue;
        if (entry.link) {
            // Never entered: unlinked when the tree goes, else left alone.
            if (sweep.removesFolders && folder.removeFile(entry.name, false)) ++removed;
            continue;
        }
        if (entry.folder) {
            FolderPin sub = folder.child(entry.name);
            if (!sub.held()) continue;  // gone, or a link took its place
            removed += SweepFolderTree(sub, sweep);
            if (sweep.removesFolders) sub.removeIfEmpty();
            continue;
        }
        if (sweep.takesFile(entry.name) && folder.removeFile(entry.name, sweep.forcesReadOnly)) ++removed;
    }
    return removed;
}

namespace {

bool IsListedLink(const FolderPin& folder, const FolderPin::Entry& entry) {
    return entry.link || (!entry.folder && folder.entryState(entry.name) == FolderPin::EntryState::Link);
}

}  // namespace

bool FolderHoldsLink(const FolderPin& folder) {
    const std::vector<FolderPin::Entry> entries = folder.entries();
    return std::any_of(entries.begin(), entries.end(),
                       [&](const FolderPin::Entry& entry) { return IsListedLink(folder, entry); });
}

bool TreeHoldsLinkOrLongerPath(const FolderPin& folder, std::size_t maxPathCharacters) {
    const std::size_t below = folder.pathCharacters() + 1;  // the separator before each name
    for (const FolderPin::Entry& entry : folder.entries()) {
        if (below + entry.name.size() > maxPathCharacters || IsListedLink(folder, entry)) return true;
        if (entry.folder) {
            const FolderPin sub = folder.child(entry.name);
            if (!sub.held() || TreeHoldsLinkOrLongerPath(sub, maxPathCharacters)) return true;
        }
    }
    return false;
}

bool RemoveFolderTree(FolderPin& folder) {
    if (!folder.held() || IsRootOrEmptyPath(folder.path())) return false;
    if (folder.linked()) return folder.removeIfEmpty();  // unlink only: what it leads to is not ours
    SweepFolderTree(folder, kWholeTree);
    return folder.removeIfEmpty();
}

bool RemoveDirectoryTree(const Text& path) {
    if (IsRootOrEmptyPath(path)) return false;
    FolderPin folder(path);
    return RemoveFolderTree(folder);
}

}  // namespace rt
