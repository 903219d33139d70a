/*
 * Implements the text and byte helpers over code page 936 bytes. Searches, replacements, splits
 * and lowering walk the text one character at a time with CharLength, so the second byte of a
 * two-byte character never starts a match, and MatchesAt compares the bytes at one position,
 * folding ASCII case when asked. The byte operations work on raw bytes without that stepping, and
 * the integer conversions are little-endian.
 */
#include "platform/text.h"

#include <algorithm>
#include <cstdio>

namespace rt {

namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool MatchesAt(const Text& text, std::size_t at, const Text& sought, bool ignoreCase) {
    // Callers keep `at` below text.size(), so the subtraction cannot wrap.
    if (text.size() - at < sought.size()) return false;
    for (std::size_t i = 0; i < sought.size(); ++i) {
        char a = text[at + i], b = sought[i];
        if (ignoreCase) { a = LowerAscii(a); b = LowerAscii(b); }
        if (a != b) return false;
    }
    return true;
}

// Byte length of the character that begins at `at`.
std::size_t CharLength(const Text& text, std::size_t at) {
    // A lead byte in the last position counts as one byte, so no walk steps past the end.
    return (IsLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size()) ? 2 : 1;
}

}  // namespace

// Fatal codes 1 and 4, raised by List<T>::check.
void RaiseIndexAboveCount() { RaiseFatalError(1, "数组成员引用下标超出定义范围"); }
void RaiseIndexBelowOne() { RaiseFatalError(4, "数组成员引用下标必须大于等于1"); }

int FindText(const Text& text, const Text& sought, int start, bool ignoreCase) {
    if (sought.empty() || text.empty()) return -1;
    if (start < 1) start = 1;
    const std::size_t first = static_cast<std::size_t>(start - 1);
    // Walk by characters from the beginning so the boundaries are those of the whole text.
    for (std::size_t at = 0; at < text.size(); at += CharLength(text, at)) {
        // Example: the bytes B0 5C 5C searched for "\" visit positions 0 and 2 only, so 3 is
        // returned, never 2.
        if (at >= first && MatchesAt(text, at, sought, ignoreCase)) return static_cast<int>(at + 1);
    }
    return -1;
}

Text ReplaceText(const Text& text, const Text& from, const Text& to, bool caseSensitive) {
    if (from.empty()) return text;
    Text out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        // After a match the scan jumps past `from`, so "aaa" with "aa" replaced by "b" gives "ba".
        if (MatchesAt(text, at, from, !caseSensitive)) {
            out += to;
            at += from.size();
            continue;
        }
        const std::size_t n = CharLength(text, at);
        out.append(text, at, n);
        at += n;
    }
    return out;
}

TextList SplitText(const Text& text, const Text& separator) {
    TextList pieces;
    if (text.empty()) return pieces;
    if (separator.empty()) { pieces.append(text); return pieces; }
    std::size_t pieceStart = 0, at = 0;
    // Example with ",": "a,,b," gives "a", "" and "b"; the last separator leaves pieceStart at the
    // end, so no empty last piece follows.
    while (at < text.size()) {
        if (MatchesAt(text, at, separator, false)) {
            pieces.append(text.substr(pieceStart, at - pieceStart));
            at += separator.size();
            pieceStart = at;
            continue;
        }
        at += CharLength(text, at);
    }
    if (pieceStart < text.size()) pieces.append(text.substr(pieceStart));
    return pieces;
}

Text ToLowerCase(const Text& text) {
    Text out = text;
    // Stepping by character keeps second bytes that fall in A-Z from being lowered.
    for (std::size_t at = 0; at < out.size(); at += CharLength(out, at)) out[at] = LowerAscii(out[at]);
    return out;
}

int CompareText(const Text& a, const Text& b, bool caseSensitive) {
    const Text& x = caseSensitive ? a : ToLowerCase(a);
    const Text& y = caseSensitive ? b : ToLowerCase(b);
    // std::string compares chars as unsigned bytes; the result is folded to -1, 0 or 1.
    const int c = x.compare(y);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int TextLength(const Text& text) { return static_cast<int>(text.size()); }

Text TextLeft(const Text& text, int count) {
    if (count <= 0) return Text();
    return text.substr(0, static_cast<std::size_t>(count));
}

Text TextRight(const Text& text, int count) {
    if (count <= 0) return Text();
    if (static_cast<std::size_t>(count) >= text.size()) return text;
    return text.substr(text.size() - static_cast<std::size_t>(count));
}

Text RepeatText(int count, const Text& text) {
    Text out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
}

Text BlankText(int count) { return count > 0 ? Text(static_cast<std::size_t>(count), ' ') : Text(); }

Text ToText(long long value) { return std::to_string(value); }

Text ToText(double value) {
    char buffer[64];
    // Up to 13 significant digits with trailing zeros dropped: 0.5 gives "0.5", 1e20 gives
    // "1e+20".
    std::snprintf(buffer, sizeof buffer, "%.13g", value);
    return buffer;
}

Text ToText(const Bytes& data) {
    std::size_t n = 0;
    while (n < data.size() && data[n] != 0) ++n;
    return Text(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n));
}

Bytes ToBytes(const Text& text) { return Bytes(text.begin(), text.end()); }

Bytes ToBytes(std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    // Least significant byte first: 0x01020304 gives 04 03 02 01, and -1 gives FF FF FF FF.
    return Bytes{static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
                 static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)};
}

Bytes ReplaceBytes(const Bytes& data, const Bytes& from, const Bytes& to) {
    if (from.empty()) return data;
    Bytes out;
    out.reserve(data.size());
    std::size_t at = 0;
    while (at < data.size()) {
        // A match is tried at every byte; a match consumes `from`, and inserted bytes are never
        // searched again.
        if (data.size() - at >= from.size() &&
            std::equal(from.begin(), from.end(), data.begin() + static_cast<std::ptrdiff_t>(at))) {
            out.insert(out.end(), to.begin(), to.end());
            at += from.size();
        } else {
            out.push_back(data[at++]);
        }
    }
    return out;
}

std::int32_t ReadBytesData(const Bytes& data) {
    std::uint32_t u = 0;
    // Missing bytes count as zero: {0xFF} reads as 255, and the empty Bytes as 0.
    for (std::size_t i = 0; i < 4 && i < data.size(); ++i) u |= static_cast<std::uint32_t>(data[i]) << (8 * i);
    return static_cast<std::int32_t>(u);
}

Bytes BlankBytes(int count) { return count > 0 ? Bytes(static_cast<std::size_t>(count), 0) : Bytes(); }

int BytesLength(const Bytes& data) { return static_cast<int>(data.size()); }

bool EndsWithBackslash(const Text& text) { return !text.empty() && text.back() == '\\'; }

}  // namespace rt
