// Folder paths of an exact length, for tests of the path limit.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

namespace pathtest {

// `base` (ending in "\" or not) followed by parts of "d" and a last part of "velcore26.5",
// `characters` long in all (single-byte characters); the empty string when `base` leaves too
// little room.
inline std::string FolderOfLength(const std::string& base, std::size_t characters) {
    const std::string last = "velcore26.5";
    std::string folder = base;
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    while (folder.size() + last.size() < characters) {
        const std::size_t room = characters - folder.size() - last.size();  // for parts and their "\"
        std::size_t part = std::min<std::size_t>(room - 1, 100);
        if (room - part - 1 == 1) --part;  // never leave room for an empty part alone
        folder += std::string(part, 'd') + "\\";
    }
    folder += last;
    return folder.size() == characters ? folder : std::string();
}

}  // namespace pathtest
