// Protection of folders the installer removes or cleans up: the earlier installation's folder
// named by the uninstall record and the install folder typed by the user.
//
// A folder is refused when it is empty, relative, a drive or share root, holds characters no
// folder name may hold, or is (or contains) one of the system's or the user's own folders. The
// product's own folder is one whose last component is "velcore26.5" (and its "piugins"
// sub-folder); any other accepted folder is foreign: there only the names the product installs
// are deleted, and the folder itself goes only when that leaves it empty.
#pragma once

#include <optional>
#include <string>

#include "platform/folder_pin.h"
#include "platform/text.h"

namespace installer {

enum class FolderKind { Refused, ProductOwn, Foreign };

// ---- Pure (folder_guard_logic.cpp) ----

// The folder in a form fit for comparing: a lower-case root ("c:" or "\\server\share") and its
// components joined by single backslashes, "." and ".." resolved, trailing dots and blanks of a
// component dropped (as the system does), no trailing backslash; "/" counts as "\". Nothing
// when the text is no absolute folder path or holds a character no path may hold.
std::optional<rt::Text> canonicalFolder(const rt::Text& folder);

// How `folder` may be treated, given the folders that must survive.
FolderKind classifyFolder(const rt::Text& folder, const rt::TextList& protectedFolders);

// What the system tells of an existing folder: where it really is and whether a link leads
// into it or into its companion sub-folder.
struct FolderOnDisk {
    bool exists = false;
    rt::Text finalPath;  // links and short names resolved; empty when the system gives none
    bool linked = false;  // the folder or its "piugins" sub-folder is a reparse point
    rt::Text longPath;    // the full path in its long form ("." and ".." resolved, short names long)
};

// classifyFolder judged by where the folder really is: refused when the typed, the long or the
// final path is; the product's own only when the long path (the typed one when none is known)
// and the final path are and nothing on it is linked, and for an existing folder only when its
// final path is known. A folder that does not exist yet is judged by name.
FolderKind classifyFolderOnDisk(const rt::Text& folder, const FolderOnDisk& disk,
                                const rt::TextList& protectedFolders);

// Whether the text can be written between double quotes into a batch line without changing its
// command: no double quote, "%", "^", "&", "|", "<", ">" and no control character.
bool isBatchSafeText(const rt::Text& text);

// Whether a payload member's name is a plain relative path (components joined by "\" or "/",
// none empty except a trailing one for a folder, none "." or "..", no wild-card, colon or other
// character a file name may not hold).
bool isSafeMemberName(const rt::Text& name);

// Whether a file name matches a pattern of "*" and "?" wild-cards, ignoring ASCII case; in
// wide names "?" stands for one character of the system's (UTF-16) ones.
bool matchesFilePattern(const rt::Text& name, const rt::Text& pattern);
bool matchesFilePattern(const std::wstring& name, const std::wstring& pattern);

// The safe members that lie directly in the folder (no separator) and match the pattern.
rt::TextList membersMatching(const rt::TextList& members, const rt::Text& pattern);

// ---- On this system (folder_guard.cpp) ----

// A folder judged by what a hold on it sees (rt::FolderPin), and held from that judgment on
// until the object goes: it can then be neither renamed nor removed, so not swapped for a link,
// while the installer works in it. A refused folder, or one that does not exist, is not held;
// one that is not held is never the product's own.
class GuardedFolder {
public:
    explicit GuardedFolder(const rt::Text& folder);
    // The sub-folder `name` of a guarded folder, held from that folder's hold: never judged more
    // trusted than the folder it lies in (refused in a refused one, foreign in a foreign one),
    // and foreign when it cannot be held as itself.
    GuardedFolder(const GuardedFolder& parent, const rt::Text& name);
    GuardedFolder(const GuardedFolder&) = delete;
    GuardedFolder& operator=(const GuardedFolder&) = delete;

    FolderKind kind() const { return kind_; }
    rt::FolderPin& pin() { return pin_; }
    const rt::FolderPin& pin() const { return pin_; }

private:
    rt::FolderPin pin_;
    FolderKind kind_;
};

// classifyFolderOnDisk against the system's and the user's own folders and the folder as it
// is on disk now (GuardedFolder's judgment, without the hold).
FolderKind classifyFolderOnThisSystem(const rt::Text& folder);

// Removes the earlier installation's folder as far as it may go, holding it from its judgment
// to the end: a refused folder is left alone; the product's own folder is removed whole
// (rt::RemoveFolderTree); in a foreign one only the files named by `members` (relative to the
// folder, e.g. "vlmdecora.exe" or "piugins\x.dll") are deleted, then every folder those names
// lead through, and the folder itself, when empty. Nothing is deleted through a junction or
// link: not in a folder that is one, nor below one on a member's way. True when the folder is
// gone afterwards.
bool removeEarlierFolder(const rt::Text& folder, const rt::TextList& members);

// Deletes, by force, the members that lie directly in the foreign folder and match `pattern`.
// Nothing for a refused folder. Returns how many were deleted.
int deleteMatchingMembers(const GuardedFolder& folder, const rt::Text& pattern, const rt::TextList& members);

}  // namespace installer
