/*
 * Tests the rt text helpers on code-page-936 byte strings. Searching, splitting, replacing and
 * lowering work only at character starts, so a 0x5C trail byte is never taken as a backslash.
 * Positions and list indexes count from 1, -1 means not found, and lengths and left or right parts
 * count bytes. Further checks cover conversions among text, numbers and bytes, and show that
 * indexing a list out of range ends the process with code 255 and a message.
 */
#include <gtest/gtest.h>

#include "platform/text.h"

using namespace rt;

namespace {

// "根目录" in code page 936, and a character whose second byte is "\" (0x5C): 0x815C.
const Text kRoot = "\xB8\xF9\xC4\xBF\xC2\xBC";
// The lead byte 0x81 followed by 0x5C is one character whose second byte equals a backslash.
const Text kTrailBackslash = "\x81\x5C";

TEST(Encoding, BuiltInTextsAreCodePage936) {
    // This holds only when the sources are compiled with code page 936 as the execution character
    // set.
    EXPECT_EQ(Text("根目录"), kRoot);
    EXPECT_EQ(Text("信息："), Text("\xD0\xC5\xCF\xA2\xA3\xBA"));
}

TEST(FindText, Table) {
    struct Case { Text text, sought; int start; bool ignoreCase; int expected; };
    // The result is the 1-based byte position of the match. For example, ".lnk" in "C:\Dir\x.LNK"
    // starts at byte 9 when case is ignored. kRoot is 6 bytes, so text after it starts at 7.
    const Case cases[] = {
        {"abcabc", "c", 1, false, 3},
        {"abcabc", "c", 4, false, 6},
        {"abcabc", "C", 1, false, -1},
        {"abcabc", "C", 1, true, 3},
        {"abc", "", 1, false, -1},
        {"", "a", 1, false, -1},
        {"abc", "abcd", 1, false, -1},
        {"C:\\Dir\\x.LNK", ".lnk", 1, true, 9},
        // No match begins on the second byte of a two-byte character.
        {"a" + kTrailBackslash + "b", "\\", 1, false, -1},
        {"a" + kTrailBackslash + "\\b", "\\", 1, false, 4},
        {kRoot + "vlmdecora", "vlmdecora", 1, false, 7},
        // A start inside a character does not make its second byte a character start.
        {kTrailBackslash + "\\", "\\", 2, false, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindText(c.text, c.sought, c.start, c.ignoreCase), c.expected) << c.text << " / " << c.sought;
    }
}

TEST(SplitText, Table) {
    struct Case { Text text; std::vector<Text> pieces; };
    const Case cases[] = {
        {"C:\\a\\b", {"C:", "a", "b"}},
        {"C:\\a\\b\\", {"C:", "a", "b"}},
        {"\\a", {"", "a"}},
        {"a\\\\b", {"a", "", "b"}},
        {"", {}},
        {"nosep", {"nosep"}},
        {"C:\\" + kTrailBackslash + "\\x", {"C:", kTrailBackslash, "x"}},
    };
    for (const Case& c : cases) {
        // Leading and inner empty pieces are kept and one trailing empty piece is dropped. An
        // empty text gives no pieces.
        const TextList list = SplitText(c.text, "\\");
        ASSERT_EQ(list.count(), static_cast<int>(c.pieces.size())) << c.text;
        // TextList indexes start at 1, hence the i - 1 into the vector.
        for (int i = 1; i <= list.count(); ++i) EXPECT_EQ(list[i], c.pieces[static_cast<size_t>(i - 1)]);
    }
}

TEST(ReplaceText, MatchesOnlyAtCharacterStartsAndNeverRescans) {
    // The search continues after each inserted replacement, so "X" becoming "XX" does not loop. An
    // empty sought text changes nothing, and a false fourth argument lets "b" match "B".
    EXPECT_EQ(ReplaceText("aXbXc", "X", "XX"), "aXXbXXc");
    EXPECT_EQ(ReplaceText("rd /s /q  \"X\"", "X", "C:\\d"), "rd /s /q  \"C:\\d\"");
    EXPECT_EQ(ReplaceText(kTrailBackslash + "\\", "\\", "/"), kTrailBackslash + "/");
    EXPECT_EQ(ReplaceText("abc", "", "z"), "abc");
    EXPECT_EQ(ReplaceText("ABC", "b", "x", false), "AxC");
}

TEST(ToLowerCase, AsciiCapitalsOnly) {
    EXPECT_EQ(ToLowerCase("VLMDECORA.EXE"), "vlmdecora.exe");
    // 0xC1 0x41: the second byte is "A" inside a character and stays.
    EXPECT_EQ(ToLowerCase("\xC1\x41Z"), "\xC1\x41z");
    EXPECT_EQ(ToLowerCase("\xC4\xDA"), "\xC4\xDA");
}

TEST(CompareText, CaseFlag) {
    // With false, texts differing only in ASCII case compare equal. With true, case counts.
    EXPECT_EQ(CompareText("HKEY_CURRENT_CONFIG", "hkey_current_config", false), 0);
    EXPECT_NE(CompareText("HKEY_CURRENT_CONFIG", "hkey_current_config", true), 0);
    EXPECT_LT(CompareText("a", "b"), 0);
}

TEST(TextParts, CountBytes) {
    EXPECT_EQ(TextLeft("abcdef", 3), "abc");
    EXPECT_EQ(TextLeft("ab", 10), "ab");
    // A negative count gives an empty text.
    EXPECT_EQ(TextLeft("ab", -1), "");
    EXPECT_EQ(TextRight("abcdef", 2), "ef");
    EXPECT_EQ(TextRight("ab", 5), "ab");
    EXPECT_EQ(TextRight("", 1), "");
    // kRoot holds three characters but six bytes, and the length counts bytes.
    EXPECT_EQ(TextLength(kRoot), 6);
    EXPECT_EQ(RepeatText(3, "0"), "000");
    EXPECT_EQ(RepeatText(0, "0"), "");
    EXPECT_EQ(BlankText(3), "   ");
    EXPECT_TRUE(EndsWithBackslash("C:\\"));
    EXPECT_TRUE(EndsWithBackslash(kTrailBackslash));  // the last byte only, as the callers expect
    EXPECT_FALSE(EndsWithBackslash(""));
}

TEST(Conversions, TextAndBytes) {
    EXPECT_EQ(ToText(-12), "-12");
    // A whole-valued double is written without a fractional part.
    EXPECT_EQ(ToText(1765432100.0), "1765432100");
    EXPECT_EQ(ToText(Bytes{'a', 'b', 0, 'c'}), "ab");
    EXPECT_EQ(ToBytes(Text("ab")), (Bytes{'a', 'b'}));
    EXPECT_EQ(ToBytes(std::int32_t{-2}), (Bytes{0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(ReadBytesData(Bytes{0xFF}), 255);
    EXPECT_EQ(ReadBytesData(Bytes{'1', '2'}), 12849);
    // Only the first four bytes count, little-endian, with missing bytes read as zero, as
    // registry::DataToNumber does.
    EXPECT_EQ(ReadBytesData(Bytes{1, 0, 0, 0x80, 9, 9, 9, 9}), static_cast<std::int32_t>(0x80000001u));
    EXPECT_EQ(ReadBytesData(Bytes{}), 0);
    // Pairs are found left to right, so 13 13 10 becomes 13 0.
    EXPECT_EQ(ReplaceBytes(Bytes{'a', 13, 10, 'b', 13, 13, 10}, Bytes{13, 10}, Bytes{0}),
              (Bytes{'a', 0, 'b', 13, 0}));
    EXPECT_TRUE(BlankBytes(0).empty());
    EXPECT_EQ(BlankBytes(2), (Bytes{0, 0}));
}

TEST(Lists, IndexedFromOne) {
    TextList list;
    list.append("a");
    list.append("b");
    EXPECT_EQ(list[1], "a");
    EXPECT_EQ(list[2], "b");
    // An index past the end and index 0 each end the process with exit code 255 and their own
    // message.
    EXPECT_EXIT(list[3], testing::ExitedWithCode(255), "错误代码：1");
    EXPECT_EXIT(list[0], testing::ExitedWithCode(255), "数组成员引用下标必须大于等于1");
}

}  // namespace
