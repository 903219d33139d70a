#include "installer/folder_guard.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "installer/constants.h"
#include "platform/files.h"
#include "platform/folder_pin.h"
#include "platform/folder_tree.h"
#include "platform/system_folders.h"

namespace installer {

namespace {

rt::Text BackslashesOnly(rt::Text name) {
    std::replace(name.begin(), name.end(), '/', '\\');  // "/" is never the second byte of a character
    return name;
}

// The 1-based position of the last "\\" that is no part of a character; 0 when there is none.
int LastBackslash(const rt::Text& path) {
    int last = 0;
    for (int found = rt::FindText(path, "\\"); found > 0; found = rt::FindText(path, "\\", found + 1)) last = found;
    return last;
}

// The folders a member's path leads through, deepest first ("a\b\c.dll" gives "a\b", "a").
std::vector<rt::Text> FoldersOnTheWay(const rt::Text& member) {
    std::vector<rt::Text> folders;
    rt::Text path = BackslashesOnly(member);
    if (rt::EndsWithBackslash(path)) folders.push_back(path.substr(0, path.size() - 1));
    for (;;) {
        const int at = LastBackslash(path);
        if (at <= 1) break;
        path = path.substr(0, static_cast<std::size_t>(at - 1));
        folders.push_back(path);
    }
    return folders;
}

}  // namespace

GuardedFolder::GuardedFolder(const rt::Text& folder) : pin_(folder) {
    FolderOnDisk disk;
    if (pin_.held()) {
        disk.exists = true;
        disk.longPath = pin_.path();
        disk.finalPath = pin_.finalPath();
        disk.linked = pin_.linked() ||
                      pin_.entryState(rt::Text(kCompanionFolderName)) == rt::FolderPin::EntryState::Link;
    } else {
        disk.exists = !folder.empty() && rt::FileExists(folder);  // a file, or a folder that cannot be held
        if (disk.exists) {
            disk.finalPath = rt::ResolveFolderPath(folder);
            disk.linked = rt::IsReparsePoint(folder);
        }
    }
    kind_ = classifyFolderOnDisk(folder, disk, rt::GetProtectedFolders());
    if (kind_ == FolderKind::Refused) pin_.release();  // nothing is done there
    // Only a folder held can be worked in as the product's own: a name that is missing now may
    // lead through a link by the time it is used.
    if (kind_ == FolderKind::ProductOwn && !pin_.held()) kind_ = FolderKind::Foreign;
}

GuardedFolder::GuardedFolder(const GuardedFolder& parent, const rt::Text& name)
    : pin_(parent.kind_ == FolderKind::Refused ? rt::FolderPin() : parent.pin_.child(name)), kind_(parent.kind_) {
    if (kind_ == FolderKind::ProductOwn && !pin_.held()) kind_ = FolderKind::Foreign;
}

FolderKind classifyFolderOnThisSystem(const rt::Text& folder) { return GuardedFolder(folder).kind(); }

namespace {

// Holds the sub-folder `path` (components joined by "\\") of the held folder, step by step:
// held only when every step is a real folder there, no link.
rt::FolderPin HoldBelow(const rt::FolderPin& folder, const rt::Text& path) {
    rt::FolderPin at;
    const rt::FolderPin* parent = &folder;
    rt::Text rest = path;
    while (!rest.empty()) {
        const int split = rt::FindText(rest, "\\");
        const rt::Text name = split > 0 ? rest.substr(0, static_cast<std::size_t>(split - 1)) : rest;
        rest = split > 0 ? rest.substr(static_cast<std::size_t>(split)) : rt::Text();
        at = parent->child(name);
        if (!at.held()) return at;
        parent = &at;
    }
    return at;
}

// Splits a member's path into its folder part (empty when none) and its file name.
std::pair<rt::Text, rt::Text> SplitMember(const rt::Text& member) {
    const int last = LastBackslash(member);
    if (last <= 0) return {rt::Text(), member};
    return {member.substr(0, static_cast<std::size_t>(last - 1)), member.substr(static_cast<std::size_t>(last))};
}

}  // namespace

bool removeEarlierFolder(const rt::Text& folder, const rt::TextList& members) {
    GuardedFolder guard(folder);
    switch (guard.kind()) {
    case FolderKind::Refused:
        return false;
    case FolderKind::ProductOwn:
        return rt::RemoveFolderTree(guard.pin());
    case FolderKind::Foreign:
        break;
    }
    rt::FolderPin& pin = guard.pin();
    if (!pin.held() || pin.linked()) return false;
    std::vector<rt::Text> folders;
    for (const rt::Text& member : members) {
        if (!isSafeMemberName(member)) continue;
        const rt::Text path = BackslashesOnly(member);
        const auto [way, name] = SplitMember(path);
        const rt::FolderPin below = way.empty() ? rt::FolderPin() : HoldBelow(pin, way);
        const rt::FolderPin& holder = way.empty() ? pin : below;
        // A way through a link (or none left): neither the file nor the link is ours to remove.
        if (!holder.held()) continue;
        if (!name.empty()) holder.removeFile(name, true);
        const std::vector<rt::Text> onTheWay = FoldersOnTheWay(member);
        folders.insert(folders.end(), onTheWay.begin(), onTheWay.end());
    }
    // Deepest first, so a parent is tried after its children.
    std::sort(folders.begin(), folders.end(),
              [](const rt::Text& a, const rt::Text& b) { return a.size() != b.size() ? a.size() > b.size() : a < b; });
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    for (const rt::Text& sub : folders) HoldBelow(pin, sub).removeIfEmpty();
    return pin.removeIfEmpty();
}

int deleteMatchingMembers(const GuardedFolder& folder, const rt::Text& pattern, const rt::TextList& members) {
    if (folder.kind() == FolderKind::Refused) return 0;
    int deleted = 0;
    for (const rt::Text& member : membersMatching(members, pattern))
        if (folder.pin().removeFile(member, true)) ++deleted;
    return deleted;
}

}  // namespace installer
