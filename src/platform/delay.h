// Waiting while the window's messages keep being dispatched.
#pragma once

#include <cstdint>

namespace rt {

// Waits until `dueTime` (a waitable timer's due time: negative, a time relative to now in
// 100-nanosecond units; otherwise an absolute time in 100-nanosecond units since 1601, UTC),
// dispatching every window message that arrives meanwhile (ProcessEvents). Waits on an
// auto-reset waitable timer; when none can be created or set, on a timed message wait instead.
// Call on the window's thread.
void PumpingWait(std::int64_t dueTime);

// The timed message wait alone, without a waitable timer (the fallback; exposed for tests).
void PumpingTimedWait(std::int64_t dueTime);

}  // namespace rt
