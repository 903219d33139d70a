/*
 * Converts between typed values and the bytes stored in registry values, and builds type
 * descriptions from the built-in texts; each conversion hands the work to a runtime byte or text
 * helper.
 */
#include "registry/registry_logic.h"
#include "registry/registry_texts.h"

namespace registry {

namespace {

const Bytes kCrLf = {0x0D, 0x0A};
const Bytes kNul = {0x00};

}  // namespace

Bytes TextToData(const Text& text) { return rt::ToBytes(text); }

Bytes IntegerToData(std::int32_t value) { return rt::ToBytes(value); }

Bytes MultiTextToData(const Text& text) {
    // Example: "a" CR LF "b" becomes a, NUL, b, and the two appended NULs give five bytes in all.
    Bytes data = rt::ReplaceBytes(rt::ToBytes(text), kCrLf, kNul);
    data.push_back(0);
    data.push_back(0);
    return data;
}

Text DataToText(const Bytes& data) { return rt::ToText(data); }

Text DataToMultiText(const Bytes& data) {
    // Data from MultiTextToData therefore comes back with two extra CR LF pairs at its end, one
    // for each appended NUL.
    const Bytes lines = rt::ReplaceBytes(data, kNul, kCrLf);
    return Text(lines.begin(), lines.end());
}

std::int32_t DataToNumber(const Bytes& data) { return rt::ReadBytesData(data); }

Text DescribeType(int type) {
    const char* row = nullptr;
    switch (type) {
        case kRegNone: row = texts::kTypeNone; break;
        case kRegSz: row = texts::kTypeSz; break;
        case kRegExpandSz: row = texts::kTypeExpandSz; break;
        case kRegBinary: row = texts::kTypeBinary; break;
        case kRegDword: row = texts::kTypeDword; break;
        case kRegMultiSz: row = texts::kTypeMultiSz; break;
        default: return Text();
    }
    return Text(row) + rt::ToText(type);
}

}  // namespace registry
