// Pure parts of the registry access class: the conversions between values and stored data,
// the type descriptions and the split of a key path. No operating system is needed.
#pragma once

#include <cstdint>

#include "platform/text.h"

namespace registry {

using rt::Bytes;
using rt::Text;

// Registry value types (the platform's numbers).
enum ValueType : int {
    kRegNone = 0,
    kRegSz = 1,
    kRegExpandSz = 2,
    kRegBinary = 3,
    kRegDword = 4,
    kRegMultiSz = 7,
};

// The Text's bytes exactly, without a terminating NUL; the empty Text gives no bytes.
Bytes TextToData(const Text& text);

// Four bytes, little-endian, two's complement.
Bytes IntegerToData(std::int32_t value);

// Every CR LF (left to right, not overlapping) replaced by one NUL, then two NULs appended.
// A lone CR or LF stays.
Bytes MultiTextToData(const Text& text);

// The bytes up to, not including, the first NUL; all of them when there is none.
Text DataToText(const Bytes& data);

// Every NUL replaced by CR LF; nothing is cut.
Text DataToMultiText(const Bytes& data);

// The first four bytes as a little-endian signed integer; shorter data is completed with zero
// bytes at the high end, longer data is cut after four bytes.
std::int32_t DataToNumber(const Bytes& data);

// The description of `type` followed by the type number in decimal, or the empty Text for a
// type without a description (5, 6, 8 and above, and any negative number).
Text DescribeType(int type);

// A key path split at its last backslash, found character by character (the second byte of a
// two-byte character is never taken for one). `parent` keeps the backslash; without any
// backslash `parent` is empty and `last` is the whole path.
struct KeyPathParts {
    Text parent;
    Text last;
};
KeyPathParts SplitAtLastBackslash(const Text& path);

// Whether the path of the sub-key `name` (its key's path, "\", the name) ends in a backslash:
// the name is empty or its last byte is 0x5C, such as the second byte of a two-byte character.
// Key tree deletion refuses such a path as it refuses any path whose last byte is a backslash.
bool SubKeyPathEndsWithBackslash(const Text& name);

}  // namespace registry
