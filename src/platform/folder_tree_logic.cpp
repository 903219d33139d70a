#include "platform/folder_tree.h"

namespace rt {

namespace {
bool IsSlash(char c) { return c == '\\' || c == '/'; }
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
}  // namespace

bool IsRootOrEmptyPath(const Text& path) {
    std::size_t at = path.find_first_not_of(' ');
    if (at == Text::npos) return true;
    const Text rest = path.substr(at);
    // "X:" followed by nothing but separators.
    if (rest.size() >= 2 && IsAsciiLetter(rest[0]) && rest[1] == ':') {
        for (std::size_t i = 2; i < rest.size(); ++i)
            if (!IsSlash(rest[i])) return false;
        return true;
    }
    // Separators alone: the root of the current drive.
    if (rest.find_first_not_of("\\/") == Text::npos) return true;
    // "\\server\share" with at most trailing separators: a share root.
    if (rest.size() > 2 && IsSlash(rest[0]) && IsSlash(rest[1])) {
        int pieces = 0;
        bool inPiece = false;
        for (std::size_t i = 2; i < rest.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(rest[i]);
            if (IsSlash(rest[i])) {
                inPiece = false;
                continue;
            }
            if (!inPiece) {
                ++pieces;
                inPiece = true;
            }
            if (IsLeadByte(c) && i + 1 < rest.size()) ++i;  // a trail byte is never a separator
        }
        return pieces <= 2;
    }
    return false;
}

}  // namespace rt
