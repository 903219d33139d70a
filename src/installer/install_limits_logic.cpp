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

}  // namespace

bool pathsFitUnder(const rt::Text& fullFolder, const rt::TextList& relativePaths) {
    // The folder's own trailing "\" (a root's too) is the one the join puts back.
    const std::size_t baseCharacters = pathCharacters(fullFolder) + (EndsInSeparator(fullFolder) ? 0 : 1);
    for (const rt::Text& path : relativePaths)
        if (baseCharacters + pathCharacters(path) > kMaxFullPathCharacters) return false;
    return true;
}

std::uint64_t spaceNeeded(const std::vector<std::uint64_t>& fileBytes, std::size_t folders, std::uint64_t clusterBytes) {
    const std::uint64_t cluster = clusterBytes == 0 ? kAssumedClusterBytes : clusterBytes;
    std::uint64_t needed = (fileBytes.size() + folders) * cluster;
    for (const std::uint64_t bytes : fileBytes) needed += (bytes + cluster - 1) / cluster * cluster;
    return needed;
}

}  // namespace installer
