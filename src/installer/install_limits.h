// What an install folder must offer before anything of an earlier installation is removed:
// a path whose folders the system makes where and as it is written, full paths the file and
// shell-link functions take, and room on its volume for everything the installation puts down.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "installer/payload_members.h"
#include "platform/text.h"

namespace installer {

// The longest full path the ordinary file functions and the shell link take: MAX_PATH (260)
// less its terminating NUL. The shell link forms a target's full path in a buffer of MAX_PATH
// characters; Wine's keeps whatever that buffer held when the path did not fit, so a longer
// target is saved as garbage without an error.
inline constexpr std::size_t kMaxFullPathCharacters = 259;

// The allocation unit assumed when the volume does not tell its own: the largest that NTFS
// takes by default.
inline constexpr std::uint64_t kAssumedClusterBytes = 64 * 1024;

// ---- Pure (install_limits_logic.cpp) ----

// The characters the wide file functions see in a code page 936 text: one per character, a
// lead byte and its trail byte counting once (every such character is one UTF-16 unit).
std::size_t pathCharacters(const rt::Text& text);

// Whether `fullFolder` (an absolute folder path in the system's full form, with or without a
// trailing "\") joined by one "\" with each of `relativePaths` stays within
// kMaxFullPathCharacters.
bool pathsFitUnder(const rt::Text& fullFolder, const rt::TextList& relativePaths);

// The bytes a set of files takes on a volume with clusters of `clusterBytes` (0: unknown,
// kAssumedClusterBytes), with `folders` folders made for them: every file rounded up to whole
// clusters, and one cluster more for each file and folder, for what the file system keeps
// about it.
std::uint64_t spaceNeeded(const std::vector<std::uint64_t>& fileBytes, std::size_t folders, std::uint64_t clusterBytes);

// Whether the folders made for `folder` (as typed) are the ones it names once the installation
// has put a "\" after it, where the final test looks for them. False when the text has no root
// of its own (a drive letter, ":" and a separator, or two separators at its start): a relative
// path, one with leading blanks, one rooted on the current drive or a drive's current folder
// has its folders made wherever the current folder is. False as well when a name along it,
// other than "." and "..", still ends in a dot or a blank once one trailing dot is dropped: the
// system makes that folder with all its trailing dots and blanks dropped but reaches it, with a
// separator after it, with only one dot dropped, so it makes one folder and looks for another.
// True for the empty text, for which nothing is made.
bool foldersAreMadeAsTyped(const rt::Text& folder);

// ---- On this system (install_limits.cpp) ----

// Whether every path the installation creates or points at under `folder` (as typed) stays
// within kMaxFullPathCharacters once the system forms its full path. True when the system
// cannot form the folder's full path: the final test judges such a folder.
bool installationPathsFit(const rt::Text& folder, const PayloadMembers& members);

// The bytes the installation needs on a volume with clusters of `clusterBytes` at its fullest:
// both archive files and both archives' files extracted, before the archive files are deleted.
std::uint64_t installationSpaceNeeded(std::uint64_t clusterBytes);

// Whether the volume that will hold `folder` (the nearest existing folder on its path) has
// installationSpaceNeeded free for the calling user. True when the system gives no figure.
bool volumeHasRoomForInstallation(const rt::Text& folder);

}  // namespace installer
