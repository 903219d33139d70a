// Removing a folder with everything in it.
#pragma once

#include "platform/text.h"

namespace rt {

// Whether `path` names no folder that may be removed whole: the empty text (after leading
// blanks), a lone "\" or "/", a drive letter and a colon alone or followed only by slashes or
// backslashes, or a UNC share root ("\\server\share"). Portable.
bool IsRootOrEmptyPath(const Text& path);

// Deletes the folder with every file and sub-folder in it. Entries whose names begin with a
// dot stay, so do files that cannot be deleted (read-only or in use), and so does every folder
// that still holds something afterwards. A linked folder (junction or symbolic link) inside is
// unlinked, never entered. Refuses (false, nothing touched) what IsRootOrEmptyPath names.
// True when the folder is gone afterwards.
bool RemoveDirectoryTree(const Text& path);

// Removes the folder only when it is empty; true when it is gone.
bool RemoveEmptyFolder(const Text& path);

// Deletes one file, read-only or not (never a folder); true when it is gone.
bool RemoveFileForced(const Text& path);

}  // namespace rt
