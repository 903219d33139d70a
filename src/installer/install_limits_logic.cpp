#include "installer/install_limits.h"

namespace installer {

std::size_t pathCharacters(const rt::Text& text) {
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++at, ++characters)
        if (rt::IsLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size()) ++at;
    return characters;
}

namespace {

// Whether the text's last character is "\" itself, not the second byte of a two-byte one.
bool EndsInSeparator(const rt::Text& text) {
    bool separator = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        separator = text[at] == '\\';
        if (rt::IsLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size()) ++at;
    }
    return separator;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool HasRootOfItsOwn(const rt::Text& text) {
    if (text.size() >= 2 && IsSeparator(text[0]) && IsSeparator(text[1])) return true;
    if (text.size() < 3 || text[1] != ':' || !IsSeparator(text[2])) return false;
    return (text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z');
}

// Made with all its trailing dots and blanks dropped, reached with one trailing dot dropped. A
// dot or blank is never the second byte of a two-byte character, so the last byte tells.
bool IsMadeUnderAnotherName(rt::Text name) {
    if (name == "." || name == "..") return false;  // resolved, never made
    if (!name.empty() && name.back() == '.') name.pop_back();
    return !name.empty() && (name.back() == '.' || name.back() == ' ');
}

}  // namespace

bool pathsFitUnder(const rt::Text& fullFolder, const rt::TextList& relativePaths) {
    // The folder's own trailing "\" (a root's too) is the one the join puts back.
    const std::size_t baseCharacters = pathCharacters(fullFolder) + (EndsInSeparator(fullFolder) ? 0 : 1);
    for (const rt::Text& path : relativePaths)
        if (baseCharacters + pathCharacters(path) > kMaxFullPathCharacters) return false;
    return true;
}

bool foldersAreMadeAsTyped(const rt::Text& folder) {
    if (folder.empty()) return true;
    if (!HasRootOfItsOwn(folder)) return false;
    rt::Text name;
    for (std::size_t at = 0; at <= folder.size(); ++at) {
        if (at == folder.size() || IsSeparator(folder[at])) {
            if (IsMadeUnderAnotherName(name)) return false;
            name.clear();
        } else if (rt::IsLeadByte(static_cast<unsigned char>(folder[at])) && at + 1 < folder.size()) {
            name += folder.substr(at++, 2);  // its trail byte may be "\", no separator then
        } else {
            name += folder[at];
        }
    }
    return true;
}

std::uint64_t spaceNeeded(const std::vector<std::uint64_t>& fileBytes, std::size_t folders, std::uint64_t clusterBytes) {
    const std::uint64_t cluster = clusterBytes == 0 ? kAssumedClusterBytes : clusterBytes;
    std::uint64_t needed = (fileBytes.size() + folders) * cluster;
    for (const std::uint64_t bytes : fileBytes) needed += (bytes + cluster - 1) / cluster * cluster;
    return needed;
}

}  // namespace installer
