// Local date-times: parsing and differences in whole seconds.
#include <gtest/gtest.h>

#include "platform/datetime.h"

namespace {

// Same helper as in the batch tests: value() throws if a literal does not parse.
rt::DateTime At(const char* text) { return rt::ParseDateTime(text).value(); }

// Dashes or slashes separate the date parts, and the time and its seconds are both optional.
// Whatever is missing reads as zero, so 2024/02/29 is midnight on a leap day.
TEST(ParseDateTime, AcceptsDateAndOptionalTime) {
    struct Case { const char* text; int y, mo, d, h, mi, s; } cases[] = {
        {"1970-01-01 08:00:00", 1970, 1, 1, 8, 0, 0},
        {"2038-01-19 11:14:08", 2038, 1, 19, 11, 14, 8},
        {"2024/02/29", 2024, 2, 29, 0, 0, 0},
        {"1601-12-31 23:59", 1601, 12, 31, 23, 59, 0},
    };
    // ASSERT_TRUE leaves the test at the first refused text, before value-> is used on an empty
    // result.
    for (const auto& c : cases) {
        const auto value = rt::ParseDateTime(c.text);
        ASSERT_TRUE(value) << c.text;
        EXPECT_EQ(value->year, c.y);
        EXPECT_EQ(value->month, c.mo);
        EXPECT_EQ(value->day, c.d);
        EXPECT_EQ(value->hour, c.h);
        EXPECT_EQ(value->minute, c.mi);
        EXPECT_EQ(value->second, c.s);
    }
}

// Each text breaks one rule: no date at all, month 13, 29 February in a common year, hour 24,
// minute 60, trailing characters, a two-digit year, or a T instead of a blank between date and
// time.
TEST(ParseDateTime, RefusesWhatIsNoDateTime) {
    for (const char* text : {"", "1970", "1970-13-01", "2023-02-29", "1970-01-01 24:00:00", "1970-01-01 08:60",
                             "1970-01-01 08:00:00x", "99-01-01", "1970-01-01T08:00:00"})
        EXPECT_FALSE(rt::ParseDateTime(text)) << text;
}

// 2038-01-19 11:14:08 lies 2^31 seconds after 1970-01-01 08:00:00, which the kept low 32 bits read
// as INT32_MIN. A day back gives -86400, which comes out as -86399.
TEST(DateTimeDifference, WholeSecondsWithTheLowThirtyTwoBitsKept) {
    struct Case { const char* later; const char* earlier; std::int32_t seconds; } cases[] = {
        {"1970-01-01 08:00:00", "1970-01-01 08:00:00", 0},
        {"1970-01-01 08:00:01", "1970-01-01 08:00:00", 1},
        {"2024-03-01 00:00:00", "2024-02-28 00:00:00", 2 * 86400},  // a leap day between
        {"2001-09-09 09:46:40", "1970-01-01 08:00:00", 1000000000},
        {"2038-01-19 11:14:07", "1970-01-01 08:00:00", 2147483647},
        {"2038-01-19 11:14:08", "1970-01-01 08:00:00", INT32_MIN},  // wraps
        {"2106-02-07 14:28:16", "1970-01-01 08:00:00", 0},          // 2^32: wraps to zero
        // Truncation towards zero after the half-second allowance: a negative count comes out
        // one nearer to zero.
        {"1970-01-01 07:59:50", "1970-01-01 08:00:00", -9},
        {"1969-12-31 08:00:00", "1970-01-01 08:00:00", -86399},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rt::DateTimeDifference(At(c.later), At(c.earlier), rt::kUnitSeconds), c.seconds)
            << c.later << " - " << c.earlier;
}

}  // namespace
