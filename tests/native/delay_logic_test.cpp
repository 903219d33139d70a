#include <gtest/gtest.h>

#include <cstdint>

#include "platform/delay_logic.h"

using namespace rt;

TEST(DelayFactor, Table) {
    const struct { std::int32_t unit; std::int64_t factor; } cases[] = {
        {0, 1}, {1, 1000}, {2, 60000}, {3, 3600000}, {7, 7}, {4, 4}, {-2, -2}, {1000, 1000},
    };
    for (const auto& c : cases) EXPECT_EQ(DelayFactor(c.unit), c.factor) << c.unit;
}

TEST(DelayDueTime, Table) {
    const struct { std::int32_t duration, unit; std::int64_t due; } cases[] = {
        {20, 0, -200000},
        {1000, 0, -10000000},
        {1, 1, -10000000},
        {1, 2, -600000000},          // one minute
        {3, 7, -210000},             // 21 ms
        {1, 3, -36000000000},        // one hour
        {0, 0, 0},                   // ends at once
        {0, 3, 0},
        {-5, 0, 50000},              // positive: an absolute time long past
        {-1, 3, 36000000000},
        {5, -2, 100000},
        {2147483647, 0, -21474836470000},
        {2147483647, 3, INT64_MIN},  // beyond the 64-bit range: the longest wait
        {-2147483647 - 1, 3, 0},     // beyond the range the other way: long past
        {-2147483647 - 1, 2147483647, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(DelayDueTime(c.duration, c.unit), c.due) << c.duration << " x " << c.unit;
}
