// The registry class's pure conversions, type descriptions and key path split.
#include <gtest/gtest.h>

#include "registry/registry_logic.h"

namespace {

using registry::Bytes;
using registry::Text;

// The ints go through a uint8_t cast, so tables can write bytes such as 0xB8 or 0xFF without casts
// of their own.
Bytes B(std::initializer_list<int> values) {
    Bytes out;
    for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

// The bytes are copied into a Text unchanged, for expectations that mix code-page bytes with CR
// and LF.
Text T(const Bytes& bytes) { return Text(bytes.begin(), bytes.end()); }

TEST(RegistryConversions, TextToData) {
    EXPECT_EQ(registry::TextToData("abc"), B({'a', 'b', 'c'}));
    EXPECT_EQ(registry::TextToData(""), Bytes());
    // The literal compiles to the code-page-936 bytes B8 F9, and no terminating zero is added.
    EXPECT_EQ(registry::TextToData("根"), B({0xB8, 0xF9}));
}

TEST(RegistryConversions, IntegerToData) {
    const struct {
        std::int32_t value;
        Bytes data;
    } cases[] = {
        {0, B({0, 0, 0, 0})},
        {65, B({0x41, 0, 0, 0})},
        {0x12345678, B({0x78, 0x56, 0x34, 0x12})},
        {-1, B({0xFF, 0xFF, 0xFF, 0xFF})},
        {INT32_MIN, B({0, 0, 0, 0x80})},
    };
    // Values are stored as four little-endian bytes: 0x12345678 gives 78 56 34 12, and INT32_MIN
    // gives 00 00 00 80.
    for (const auto& c : cases) EXPECT_EQ(registry::IntegerToData(c.value), c.data) << c.value;
}

TEST(RegistryConversions, MultiTextToData) {
    const struct {
        Text text;
        Bytes data;
    } cases[] = {
        {"a\r\nb", B({'a', 0, 'b', 0, 0})},
        {"", B({0, 0})},
        {"a\r\n", B({'a', 0, 0, 0})},
        {"a\rb\nc", B({'a', '\r', 'b', '\n', 'c', 0, 0})},   // a lone CR or LF stays
        {"\r\r\n\n", B({'\r', 0, '\n', 0, 0})},               // pairs found left to right
        {"\r\n\r\n", B({0, 0, 0, 0})},
    };
    // Each CR LF pair becomes one zero byte and two zeros close the list. For example, "a\r\n"
    // gives a 0 and then 0 0.
    for (const auto& c : cases) EXPECT_EQ(registry::MultiTextToData(c.text), c.data) << c.text;
}

TEST(RegistryConversions, DataToText) {
    const struct {
        Bytes data;
        Text text;
    } cases[] = {
        {B({'a', 'b', 'c'}), "abc"},
        {B({'a', 'b', 'c', 0}), "abc"},
        {B({'a', 0, 'c'}), "a"},
        {B({0x41, 0, 0, 0}), "A"},
        {Bytes(), ""},
        {B({0}), ""},
    };
    // Conversion stops at the first zero byte, so the DWORD bytes 41 00 00 00 read as "A".
    for (const auto& c : cases) EXPECT_EQ(registry::DataToText(c.data), c.text) << c.text;
}

TEST(RegistryConversions, DataToMultiText) {
    const struct {
        Bytes data;
        Text text;
    } cases[] = {
        {B({'a', 0, 'b', 0, 0}), "a\r\nb\r\n\r\n"},
        {B({0, 0}), "\r\n\r\n"},
        {Bytes(), ""},
        {B({'x'}), "x"},
        {B({0xB8, 0xF9, 0}), T(B({0xB8, 0xF9, '\r', '\n'}))},
    };
    // Every zero byte becomes CR LF, and nothing is added when the data lacks a final zero, so 'x'
    // stays "x".
    for (const auto& c : cases) EXPECT_EQ(registry::DataToMultiText(c.data), c.text);
}

TEST(RegistryConversions, DataToNumber) {
    const struct {
        Bytes data;
        std::int32_t number;
    } cases[] = {
        {B({'1', '2'}), 12849},
        {B({'1', '2', 0}), 12849},
        {Bytes(), 0},
        {B({0xFF}), 255},  // zero-completed, not sign-extended
        {B({0xFF, 0xFF, 0xFF, 0xFF}), -1},
        {B({1, 2, 3, 0x84, 5, 6, 7, 8}), static_cast<std::int32_t>(0x84030201u)},
    };
    // Up to the first four bytes are read little-endian and missing ones count as zero. For
    // example, '1','2' gives 0x31 + 0x32 × 256 = 12849, and an eight-byte input uses only 01 02 03
    // 84.
    for (const auto& c : cases) EXPECT_EQ(registry::DataToNumber(c.data), c.number);
}

TEST(RegistryTypeTexts, RowsAndNumbers) {
    const struct {
        int type;
        Text text;
    } cases[] = {
        {0, "REG_NONE - 字节集，值为：0"},
        {1, "REG_SZ - 字符串值，值为：1"},
        {2, "REG_REG_EXPAND_SZ - 可扩充字符串值，值为：2"},
        {3, "REG_BINARY - 二进制，值为：3"},
        {4, "REG_DWORD - DWORD，值为：4"},
        {7, "REG_MULTI_SZ - 多字符串值，值为：7"},
        {5, ""}, {6, ""}, {8, ""}, {11, ""}, {-1, ""},
    };
    // Only types 0 to 4 and 7 have a text. Every other number, including negatives, gives an empty
    // text.
    for (const auto& c : cases) EXPECT_EQ(registry::DescribeType(c.type), c.text) << c.type;
}

TEST(RegistryTypeTexts, AreCodePage936Bytes) {
    // "字" is D7 D6 and the full-width colon A3 BA in code page 936.
    const Text text = registry::DescribeType(1);
    EXPECT_NE(text.find("\xD7\xD6"), Text::npos);
    // The text ends in the two colon bytes followed by the type number, so its last three bytes
    // are checked together.
    EXPECT_EQ(text.substr(text.size() - 3), "\xA3\xBA" "1");
}

TEST(KeyPathSplit, AtTheLastBackslash) {
    const struct {
        Text path;
        Text parent;
        Text last;
    } cases[] = {
        {"HKEY_CURRENT_USER\\A", "HKEY_CURRENT_USER\\", "A"},
        {"HKEY_CURRENT_USER\\A\\B\\C", "HKEY_CURRENT_USER\\A\\B\\", "C"},
        {"HKEY_CURRENT_USER", "", "HKEY_CURRENT_USER"},
        {"HKEY_CURRENT_USER\\", "HKEY_CURRENT_USER\\", ""},
        {"", "", ""},
        // 0x5C as the second byte of a character is no separator.
        {"HKEY_CURRENT_USER\\A\\\x95\x5C" "B", "HKEY_CURRENT_USER\\A\\", "\x95\x5C" "B"},
        {"HKEY_CURRENT_USER\\A\\\x95\x5C", "HKEY_CURRENT_USER\\A\\", "\x95\x5C"},
        // A lead byte at the very end stands alone.
        {"HKEY_CURRENT_USER\\A\\\x95", "HKEY_CURRENT_USER\\A\\", "\x95"},
    };
    for (const auto& c : cases) {
        // The parent keeps its trailing backslash. A path with no separator is all last part, and
        // a path ending in a backslash has an empty last part.
        const registry::KeyPathParts parts = registry::SplitAtLastBackslash(c.path);
        EXPECT_EQ(parts.parent, c.parent) << c.path;
        EXPECT_EQ(parts.last, c.last) << c.path;
    }
}

TEST(KeyPathSplit, SubKeyPathsEndingInTheBackslashByte) {
    const struct {
        Text name;
        bool endsWithBackslash;
    } cases[] = {
        {"A", false},
        {"Y\x95\x5C", true},  // the last byte alone decides
        {"\x95\x5C" "B", false},
        {"\x95", false},
        {"", true},  // the path then ends in the joining backslash
    };
    for (const auto& c : cases) {
        // Only the final byte is tested, so a character ending in 0x5C counts. An empty name
        // counts too, because the joined path then ends in the separator.
        EXPECT_EQ(registry::SubKeyPathEndsWithBackslash(c.name), c.endsWithBackslash) << c.name;
    }
}

}  // namespace
