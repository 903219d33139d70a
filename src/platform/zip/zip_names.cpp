/*
 * Turns raw ZIP entry names into checked EntryPath values and builds comparison keys for them.
 * ParseEntryName checks the whole name first, then splits it at separators while keeping two-byte
 * code page 936 characters whole. It then checks each kept part with CheckPart, so one bad part
 * fails the whole name.
 */
#include "platform/zip/zip_names.h"

#include <cstring>

namespace zip {

namespace {

// Rejects stray continuation bytes, lead bytes 0xC0, 0xC1 and above 0xF4, overlong forms,
// surrogates and values past 0x10FFFF.
bool ValidUtf8(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t extra = 0;
        unsigned long code = 0;
        if (c < 0x80) { ++i; continue; }
        if (c >= 0xC2 && c <= 0xDF) { extra = 1; code = c & 0x1F; }
        else if (c >= 0xE0 && c <= 0xEF) { extra = 2; code = c & 0x0F; }
        else if (c >= 0xF0 && c <= 0xF4) { extra = 3; code = c & 0x07; }
        else return false;
        // Too few bytes remain: 'E4 B8' at the end leaves 2, not more than the 2 continuation
        // bytes needed.
        if (s.size() - i <= extra) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const unsigned char t = static_cast<unsigned char>(s[i + k]);
            if ((t & 0xC0) != 0x80) return false;
            code = (code << 6) | (t & 0x3F);
        }
        if ((extra == 2 && code < 0x800) || (extra == 3 && code < 0x10000) || code > 0x10FFFF ||
            (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualsUpper(const std::string& s, const char* upper) {
    if (s.size() != std::strlen(upper)) return false;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (Upper(s[i]) != upper[i]) return false;
    return true;
}

// Windows opens the device for these names whatever extension follows.
bool IsDeviceName(const std::string& part) {
    // Only the text before the first dot, less trailing spaces, is compared: 'nul .txt' gives
    // 'nul', which matches.
    std::string base = part.substr(0, part.find('.'));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    static const char* const kNames[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"};
    for (const char* name : kNames)
        if (EqualsUpper(base, name)) return true;
    // COM and LPT take exactly one digit or superscript after them, so 'COM10' is allowed.
    if (base.size() >= 4) {
        const std::string stem = base.substr(0, 3);
        if (EqualsUpper(stem, "COM") || EqualsUpper(stem, "LPT")) {
            const std::string digit = base.substr(3);
            if (digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9') return true;
            // Superscript one, two and three (UTF-8) count as digits too.
            if (digit == "\xC2\xB9" || digit == "\xC2\xB2" || digit == "\xC2\xB3") return true;
        }
    }
    return false;
}

NameStatus CheckPart(const std::string& part) {
    if (part == "..") return NameStatus::kParent;
    for (const char ch : part) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == ':') return NameStatus::kColon;
        if (c < 0x20 || c == 0x7F || std::strchr("<>\"|?*", ch) != nullptr) return NameStatus::kBadCharacter;
    }
    // The part is never empty here, because ParseEntryName skips empty pieces.
    if (part.back() == '.' || part.back() == ' ') return NameStatus::kTrailingDot;
    if (IsDeviceName(part)) return NameStatus::kDevice;
    return NameStatus::kOk;
}

}  // namespace

NameStatus ParseEntryName(const std::string& raw, bool utf8, EntryPath& path) {
    path = EntryPath();
    path.utf8 = utf8;
    if (raw.empty()) return NameStatus::kEmpty;
    if (raw.find('\0') != std::string::npos) return NameStatus::kBadCharacter;
    if (utf8 && !ValidUtf8(raw)) return NameStatus::kBadEncoding;
    if (raw[0] == '/' || raw[0] == '\\') return NameStatus::kAbsolute;

    // One empty piece to start with; each separator opens another, and the empty ones left by
    // doubled or trailing separators are skipped below.
    std::vector<std::string> pieces(1);
    bool endsWithSeparator = false;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(raw[i]);
        // Reset on every byte, so only a separator as the last byte marks a folder.
        endsWithSeparator = false;
        if (c == '/' || c == '\\') {
            pieces.emplace_back();
            endsWithSeparator = true;
        } else if (!utf8 && c >= 0x81 && c <= 0xFE) {
            // A two-byte character of code page 936: its second byte may be "\".
            if (i + 1 >= raw.size()) return NameStatus::kBadEncoding;
            const unsigned char trail = static_cast<unsigned char>(raw[i + 1]);
            // A trail byte below 0x40, 0x7F or 0xFF refuses the name instead of splitting it
            // there.
            if (trail < 0x40 || trail == 0x7F || trail == 0xFF) return NameStatus::kBadEncoding;
            pieces.back() += raw.substr(i, 2);
            ++i;
        } else if (!utf8 && c == 0xFF) {
            return NameStatus::kBadEncoding;
        } else {
            pieces.back() += static_cast<char>(c);
        }
    }
    path.directory = endsWithSeparator;
    for (std::string& piece : pieces) {
        if (piece.empty() || piece == ".") continue;
        const NameStatus status = CheckPart(piece);
        if (status != NameStatus::kOk) return status;
        path.parts.push_back(std::move(piece));
    }
    // '.' is refused, while './' gives an empty directory path, which is accepted.
    if (path.parts.empty() && !path.directory) return NameStatus::kEmpty;
    return NameStatus::kOk;
}

// Upper-cases ASCII letters only: 'Readme/a.TXT' and 'README/A.txt' share a key, and other bytes
// compare as they are.
std::string PathKey(const std::vector<std::string>& parts, std::size_t count) {
    std::string key;
    for (std::size_t i = 0; i < count && i < parts.size(); ++i) {
        if (i) key += '/';
        for (const char c : parts[i]) key += Upper(c);
    }
    return key;
}

}  // namespace zip
