// Entry names of a ZIP archive turned into safe relative paths. Portable: no operating system.
#pragma once

#include <string>
#include <vector>

namespace zip {

// A relative path below the target folder: folder and file names, none of them empty, "." or
// "..", none containing a separator, a colon or a character Windows refuses in a name.
struct EntryPath {
    std::vector<std::string> parts;
    bool directory = false;  // the name ended in a separator
    bool utf8 = false;       // the parts are UTF-8; otherwise code page 936
};

enum class NameStatus {
    kOk,
    kEmpty,          // no name, or a file name that names the target folder itself
    kAbsolute,       // begins with "/" or "\"
    kParent,         // a ".." part
    kColon,          // a drive letter or an alternate data stream ("D:x", "x:stream")
    kBadCharacter,   // a control character or one of < > " | ? *
    kTrailingDot,    // a part ending in "." or " " (Windows would drop them: "..." is "..")
    kDevice,         // a device name such as CON, NUL, COM1 or LPT1, with or without extension
    kBadEncoding,    // invalid UTF-8 (flag 0x0800) or a cut two-byte character (code page 936)
};

// Splits `raw` at "/" and "\" (never at the second byte of a two-byte character of code page
// 936), drops empty and "." parts, and checks every part. On failure `path` is unspecified.
NameStatus ParseEntryName(const std::string& raw, bool utf8, EntryPath& path);

// A key that is equal for two paths Windows would take for the same file (ASCII letters
// compared without case), to find entries that write the same file or folder.
std::string PathKey(const std::vector<std::string>& parts, std::size_t count);

}  // namespace zip
