// Path pieces for shortcuts (portable, no operating system needed). Paths are code page 936
// Text; scans step over two-byte characters like the shell's own path functions.
#pragma once

#include <optional>

#include "platform/text.h"

namespace installer {

// The path's last component (as PathFindFileName finds it), without its last extension unless
// `withExtension` is true. C:\a\b.tar.gz gives b.tar, with the flag b.tar.gz.
rt::Text fileNameOf(const rt::Text& path, std::optional<bool> withExtension = std::nullopt);

// The file name's extension with its ".", as PathFindExtension finds it; the empty Text when
// there is none. C:\a\b.tar.gz gives .gz, C:\a\readme the empty Text.
rt::Text fileExtensionOf(const rt::Text& path);

// Where a desktop link for `name` lies in `desktopFolder`: a name with a folder part keeps its
// base name without extension; ".lnk" is appended unless the name holds ".lnk" in any case.
rt::Text desktopLinkPath(const rt::Text& desktopFolder, const rt::Text& name);

// The working folder of a link to `target`: every piece of the target before its last "\"
// joined with "\" after each, so a doubled backslash stays doubled and the folder ends in "\".
// None when the target splits into fewer than two pieces.
std::optional<rt::Text> shortcutWorkingFolder(const rt::Text& target);

// The icon location of a link to `target`: the given icon as is; else "SHELL32.dll,4" for a
// target without extension, and the target joined with ",0" otherwise.
rt::Text shortcutIconLocation(const rt::Text& target, const std::optional<rt::Text>& icon);

}  // namespace installer
