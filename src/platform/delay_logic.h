// The arithmetic of the message-pumping delay. Portable: no operating system.
#pragma once

#include <cstdint>

namespace rt {

// Milliseconds per unit: 0 gives 1, 1 gives 1,000 (seconds), 2 gives 60,000 (minutes),
// 3 gives 3,600,000 (hours); any other value is itself the number of milliseconds per unit.
std::int64_t DelayFactor(std::int32_t unit);

// The waitable timer's due time for `duration` units: duration x factor x -10,000 formed in
// double precision and truncated toward zero, in 100-nanosecond units. Negative: a time
// relative to now (20 ms gives -200,000). Zero or positive: an absolute time, which for any
// duration of 0 or below lies long in the past, so the wait ends at once. A product beyond
// the signed 64-bit range gives the longest relative wait when negative and 0 when positive.
std::int64_t DelayDueTime(std::int32_t duration, std::int32_t unit);

}  // namespace rt
