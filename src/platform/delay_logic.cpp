/*
 * Turns a delay of some number of units into a waitable-timer due time: DelayFactor gives
 * milliseconds per unit, and DelayDueTime scales, negates and clamps the product.
 */
#include "platform/delay_logic.h"

namespace rt {

std::int64_t DelayFactor(std::int32_t unit) {
    switch (unit) {
        case 0: return 1;
        case 1: return 1000;
        case 2: return 60000;
        case 3: return 3600000;
        default: return unit;
    }
}

std::int64_t DelayDueTime(std::int32_t duration, std::int32_t unit) {
    const double due = static_cast<double>(duration) * static_cast<double>(DelayFactor(unit)) * -10000.0;
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    if (due >= kLimit) return 0;
    if (due < -kLimit) return INT64_MIN;
    return static_cast<std::int64_t>(due);
}

}  // namespace rt
