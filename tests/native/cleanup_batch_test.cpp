// The clean-up batch's text and its time stamp.
#include <gtest/gtest.h>

#include "installer/cleanup_batch.h"
#include "installer/constants.h"

namespace {

// Calls value() on the parsed optional, so a text that fails to parse throws inside the test
// instead of giving a date; every literal passed here must be a valid date-time.
rt::DateTime At(const char* text) { return rt::ParseDateTime(text).value(); }

// The 41 bytes split at fixed offsets: a 10-byte remove-folder command with its opening quote, a
// 6-byte placeholder, 14 bytes that close that line and open the delete command, a 10-byte
// placeholder and the final quote (10 + 6 + 14 + 10 + 1 = 41); the placeholders are compared as
// raw bytes.
TEST(CleanupBatchTemplate, FortyOneBytesInCodePage936) {
    const rt::Text batch = installer::kCleanupBatchTemplate;
    ASSERT_EQ(batch.size(), 41u);
    EXPECT_EQ(batch.substr(0, 10), "Rd /s /q \"");
    EXPECT_EQ(batch.substr(10, 6), "\xB8\xF9\xC4\xBF\xC2\xBC");
    EXPECT_EQ(batch.substr(16, 14), "\"\r\nDel /f /q \"");
    EXPECT_EQ(batch.substr(30, 10), "\xD6\xB4\xD0\xD0\xCE\xC4\xBC\xFE\xC3\xFB");
    EXPECT_EQ(batch.substr(40), "\"");
}

// The cases read as the seconds since 1970-01-01 08:00:00 followed by the milliseconds in three
// digits, so 10 s and 5 ms give "10" + "005". The short form keeps the first ten characters, so
// 1714968000007 becomes 1714968000.
TEST(TimeStampText, SecondsSinceTheReferenceThenThreeMillisecondDigits) {
    struct Case { int ms; const char* now; bool shortForm; const char* stamp; } cases[] = {
        {5, "1970-01-01 08:00:10", false, "10005"},
        {45, "1970-01-01 08:00:10", false, "10045"},
        {999, "1970-01-01 08:00:10", false, "10999"},
        {0, "1970-01-01 08:00:00", false, "0000"},
        {7, "2024-05-06 12:00:00", false, "1714968000007"},
        {7, "2024-05-06 12:00:00", true, "1714968000"},
        {123, "1970-01-01 08:00:01", true, "1123"},  // shorter than 10: all of it
        // A clock before the reference: negative seconds.
        {5, "1970-01-01 07:00:00", false, "-3599005"},
        {5, "1960-01-01 00:00:00", false, "-315647999005"},
        // The count passes 2^31 - 1 here and wraps.
        {1, "2038-01-19 11:14:07", false, "2147483647001"},
        {1, "2038-01-19 11:14:08", false, "-2147483648001"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(installer::timeStampTextFrom(c.ms, At(c.now), c.shortForm), c.stamp) << c.now << " " << c.ms;
}

// Every case passes the stamp 1714968000007, and the delete line names the batch itself as that
// stamp followed by _Speed.bat, in double quotes.
TEST(CleanupBatchText, FolderAndOwnNameInTheirLines) {
    struct Case { const char* folder; const char* expected; } cases[] = {
        {"C:\\Users\\a\\AppData\\Roaming\\velcore26.5\\",
         "Rd /s /q \"C:\\Users\\a\\AppData\\Roaming\\velcore26.5\\\"\r\nDel /f /q \"1714968000007_Speed.bat\""},
        // The caller appends the backslash; the text takes the folder as given.
        {"D:\\old install\\velcore26.5",
         "Rd /s /q \"D:\\old install\\velcore26.5\"\r\nDel /f /q \"1714968000007_Speed.bat\""},
        // The name placeholder inside the folder is replaced too.
        {"D:\\执行文件名\\velcore26.5\\",
         "Rd /s /q \"D:\\1714968000007_Speed.bat\\velcore26.5\\\"\r\nDel /f /q \"1714968000007_Speed.bat\""},
        {"", "Rd /s /q \"\"\r\nDel /f /q \"1714968000007_Speed.bat\""},
    };
    for (const auto& c : cases) EXPECT_EQ(installer::cleanupBatchText(c.folder, "1714968000007"), c.expected) << c.folder;
}

// find and rfind agree only when the text holds at most one CRLF, so together with the closing
// quote this shows the two commands are split by a single line break and nothing trails the
// second.
TEST(CleanupBatchText, NoLineBreakAtTheEnd) {
    const rt::Text text = installer::cleanupBatchText("C:\\x\\velcore26.5\\", "1");
    EXPECT_EQ(text.back(), '"');
    EXPECT_EQ(text.find("\r\n"), text.rfind("\r\n"));
}

}  // namespace
