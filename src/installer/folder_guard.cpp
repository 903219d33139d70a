#include "installer/folder_guard.h"

#include <algorithm>
#include <vector>

#include "installer/constants.h"
#include "platform/files.h"
#include "platform/folder_tree.h"
#include "platform/system_folders.h"

namespace installer {

namespace {

rt::Text WithBackslash(const rt::Text& folder) { return rt::EndsWithBackslash(folder) ? folder : folder + "\\"; }

rt::Text BackslashesOnly(rt::Text name) {
    std::replace(name.begin(), name.end(), '/', '\\');  // "/" is never the second byte of a character
    return name;
}

// The folders a member's path leads through, deepest first ("a\b\c.dll" gives "a\b", "a").
std::vector<rt::Text> FoldersOnTheWay(const rt::Text& member) {
    std::vector<rt::Text> folders;
    rt::Text path = BackslashesOnly(member);
    if (rt::EndsWithBackslash(path)) folders.push_back(path.substr(0, path.size() - 1));
    for (;;) {
        const int at = [&] {
            int last = -1;
            for (int found = rt::FindText(path, "\\"); found > 0; found = rt::FindText(path, "\\", found + 1))
                last = found;
            return last;
        }();
        if (at <= 1) break;
        path = path.substr(0, static_cast<std::size_t>(at - 1));
        folders.push_back(path);
    }
    return folders;
}

}  // namespace

FolderKind classifyFolderOnThisSystem(const rt::Text& folder) {
    FolderOnDisk disk;
    disk.exists = !folder.empty() && rt::FileExists(folder);
    if (disk.exists) {
        disk.finalPath = rt::ResolveFolderPath(folder);
        disk.linked = rt::IsReparsePoint(folder) || rt::IsReparsePoint(WithBackslash(folder) + kCompanionFolderName);
    }
    return classifyFolderOnDisk(folder, disk, rt::GetProtectedFolders());
}

bool removeEarlierFolder(const rt::Text& folder, const rt::TextList& members) {
    switch (classifyFolderOnThisSystem(folder)) {
    case FolderKind::Refused:
        return false;
    case FolderKind::ProductOwn:
        return rt::RemoveDirectoryTree(folder);
    case FolderKind::Foreign:
        break;
    }
    if (!rt::IsDirectory(folder) || rt::IsReparsePoint(folder)) return false;
    const rt::Text base = WithBackslash(folder);
    std::vector<rt::Text> folders;
    for (const rt::Text& member : members) {
        if (!isSafeMemberName(member)) continue;
        const std::vector<rt::Text> way = FoldersOnTheWay(member);
        const bool throughLink =
            std::any_of(way.begin(), way.end(), [&](const rt::Text& sub) { return rt::IsReparsePoint(base + sub); });
        if (throughLink) continue;  // neither the file nor the link itself is ours to remove
        const rt::Text path = BackslashesOnly(member);
        if (!rt::EndsWithBackslash(path)) rt::RemoveFileForced(base + path);
        folders.insert(folders.end(), way.begin(), way.end());
    }
    // Deepest first, so a parent is tried after its children.
    std::sort(folders.begin(), folders.end(),
              [](const rt::Text& a, const rt::Text& b) { return a.size() != b.size() ? a.size() > b.size() : a < b; });
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    for (const rt::Text& sub : folders) rt::RemoveEmptyFolder(base + sub);
    rt::RemoveEmptyFolder(folder);
    return !rt::FileExists(folder);
}

int deleteMatchingMembers(const rt::Text& folder, const rt::Text& pattern, const rt::TextList& members) {
    if (classifyFolderOnThisSystem(folder) == FolderKind::Refused) return 0;
    const rt::Text base = WithBackslash(folder);
    int deleted = 0;
    for (const rt::Text& member : membersMatching(members, pattern))
        if (rt::RemoveFileForced(base + member)) ++deleted;
    return deleted;
}

}  // namespace installer
