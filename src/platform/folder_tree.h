// Removing a folder with everything in it.
#pragma once

#include <cstddef>
#include <string>

#include "platform/folder_pin.h"
#include "platform/text.h"

namespace rt {

// Whether `path` names no folder that may be removed whole: the empty text (after leading
// blanks), a lone "\" or "/", a drive letter and a colon alone or followed only by slashes or
// backslashes, or a UNC share root ("\\server\share"). Portable.
bool IsRootOrEmptyPath(const Text& path);

// What a sweep below a held folder deletes.
struct TreeSweep {
    bool (*takesFile)(const std::wstring& name);  // the files (by name) that go
    bool leavesDotNames;                  // entries whose names begin with a dot stay, not entered
    bool removesFolders;                  // folders left empty go, and links are unlinked
    bool forcesReadOnly;                  // read-only files go too
};

// Deletes what `sweep` names at any depth below the held folder (not the folder itself). Every
// sub-folder is held while it is swept, opened from its parent's handle, and every file is
// deleted by a handle opened from its folder's and checked to be that entry itself; a link met
// on the way is never entered (only unlinked, where the system can remove the link itself, and
// only when folders go). Returns how many files and links were deleted.
int SweepFolderTree(const FolderPin& folder, const TreeSweep& sweep);

// RemoveDirectoryTree on a folder already held: the held folder with everything in it, as
// below; a held folder that is a link is only unlinked. The pin is let go. True when the
// folder is gone.
bool RemoveFolderTree(FolderPin& folder);

// Whether an entry directly in the held folder is a link (a junction, a symbolic link to a
// folder or a file) or opens as one: some systems mark no link to a file in the listing.
bool FolderHoldsLink(const FolderPin& folder);

// Whether anything at any depth below the held folder is a link or reached through one, or
// lies at a full path longer than `maxPathCharacters` (counted from the folder's path as held).
// A sub-folder that cannot be held as itself counts as a link.
bool TreeHoldsLinkOrLongerPath(const FolderPin& folder, std::size_t maxPathCharacters);

// Deletes the folder, in whatever spelling it is named, with every file and sub-folder in it.
// Entries whose names begin with a dot stay, so do files that cannot be deleted (read-only or in
// use), and so does every folder that still holds something afterwards. A link inside (junction
// or symbolic link) is never entered: it goes as a link where the system can remove a link
// alone, else it stays. Refuses (false, nothing touched) what IsRootOrEmptyPath names.
// True when the folder is gone afterwards.
bool RemoveDirectoryTree(const Text& path);

}  // namespace rt
