// Text, Bytes and 1-based lists, and the text and byte operations the installer and the
// registry class use. Portable: no operating system is needed.
//
// Text holds code page 936 bytes. A byte of 0x80 or more begins a two-byte character; searches
// and splits step over such pairs, so the second byte of a character (which may be 0x5C, "\")
// is never matched or taken for a separator. Lengths, left and right parts count bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rt {

using Text = std::string;
using Bytes = std::vector<std::uint8_t>;

// Ends the program through the fatal-error box with exit code -1; never returns.
// Defined by the run time of each build (the Windows box, or a report on stderr natively).
[[noreturn]] void RaiseFatalError(int code, const Text& message = Text());

// A growable list indexed from 1. An index above the count raises fatal error 1, an index
// below 1 raises fatal error 4, with the run time's messages.
template <class T>
class List {
public:
    int count() const { return static_cast<int>(items_.size()); }
    bool empty() const { return items_.empty(); }
    void clear() { items_.clear(); }
    void append(T value) { items_.push_back(std::move(value)); }
    T& at(int index) { check(index); return items_[static_cast<std::size_t>(index - 1)]; }
    const T& at(int index) const { check(index); return items_[static_cast<std::size_t>(index - 1)]; }
    T& operator[](int index) { return at(index); }
    const T& operator[](int index) const { return at(index); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    void check(int index) const;
    std::vector<T> items_;
};

void RaiseIndexAboveCount();
void RaiseIndexBelowOne();

template <class T>
void List<T>::check(int index) const {
    if (index < 1) RaiseIndexBelowOne();
    if (index > count()) RaiseIndexAboveCount();
}

using TextList = List<Text>;
using IntList = List<std::int32_t>;
using BytesList = List<Bytes>;

// True when byte b begins a two-byte character.
inline bool IsLeadByte(unsigned char b) { return b >= 0x80; }

// 1-based byte position of the first occurrence of `sought` in `text` at or after byte `start`
// (1 when omitted), beginning only where a character begins; -1 when there is none or `sought`
// is empty. With ignoreCase, ASCII letters compare without case.
int FindText(const Text& text, const Text& sought, int start = 1, bool ignoreCase = false);

// Every occurrence of `from` replaced by `to`, matching only where a character begins; inserted
// text is not searched again. An empty `from` changes nothing.
Text ReplaceText(const Text& text, const Text& from, const Text& to, bool caseSensitive = true);

// The pieces between separators. Adjacent separators or one at the start give an empty piece;
// one at the very end gives no empty last piece; the empty text gives no piece.
TextList SplitText(const Text& text, const Text& separator);

// ASCII capitals A-Z lowered; two-byte characters stay as they are.
Text ToLowerCase(const Text& text);

// 0 when equal, else the sign of the first difference (bytes compared unsigned).
int CompareText(const Text& a, const Text& b, bool caseSensitive = true);

int TextLength(const Text& text);
Text TextLeft(const Text& text, int count);   // first `count` bytes; all when shorter; "" for <= 0
Text TextRight(const Text& text, int count);  // last `count` bytes
Text RepeatText(int count, const Text& text); // "" for count <= 0
Text BlankText(int count);                    // `count` blanks

Text ToText(long long value);  // decimal
inline Text ToText(int value) { return ToText(static_cast<long long>(value)); }
Text ToText(double value);     // "%.13g"
Text ToText(const Bytes& data); // bytes up to the first NUL

Bytes ToBytes(const Text& text);         // bytes without a terminating NUL
Bytes ToBytes(std::int32_t value);       // four bytes, little-endian
Bytes ReplaceBytes(const Bytes& data, const Bytes& from, const Bytes& to);
std::int32_t ReadBytesData(const Bytes& data); // first four bytes LE, zero-completed
Bytes BlankBytes(int count);                   // zeroed; none for count <= 0
int BytesLength(const Bytes& data);

// True when the last byte of `text` is "\" (the last byte only, as the callers expect).
bool EndsWithBackslash(const Text& text);

}  // namespace rt
