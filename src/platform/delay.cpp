/*
 * Waits until a waitable-timer due time while still dispatching window messages. PumpingWait waits
 * on an auto-reset timer and the thread's message queue together, calling ProcessEvents each time
 * input wakes it. It falls back to PumpingTimedWait when the timer cannot be made, set or waited
 * on. PumpingTimedWait turns the due time into whole milliseconds and waits on the message queue
 * alone, in slices measured with GetTickCount64.
 */
#include "platform/delay.h"

#include <windows.h>

#include "platform/runtime.h"
#include "platform/scoped_handle_win.h"

namespace rt {

namespace {

constexpr DWORD kWakeMask = 0xFF;  // keys, mouse moves and buttons, posted, timer, paint, sent, hot keys


unsigned long long Now() {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    // Joins the two halves into one count of 100-nanosecond units since 1601, the scale an
    // absolute due time uses.
    return (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

// 100-nanosecond units from now until `dueTime`; 0 when it has passed.
unsigned long long TicksUntil(std::int64_t dueTime) {
    // A negative due time is already relative; INT64_MIN gets its own branch because negating it
    // would overflow.
    if (dueTime < 0) return dueTime == INT64_MIN ? 9223372036854775808ull : static_cast<unsigned long long>(-dueTime);
    const unsigned long long current = Now(), due = static_cast<unsigned long long>(dueTime);
    return due <= current ? 0 : due - current;
}

}  // namespace

void PumpingTimedWait(std::int64_t dueTime) {
    // Rounded up so the wait never ends early: 15,000 ticks gives (15,000 + 9,999) / 10,000 = 2
    // ms.
    const ULONGLONG wait = (TicksUntil(dueTime) + 9999) / 10000;
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        const ULONGLONG elapsed = GetTickCount64() - start;
        if (elapsed >= wait) return;
        const ULONGLONG left = wait - elapsed;
        // INFINITE would mean no timeout, so a longer remainder is capped one below it and the
        // loop waits again for the rest.
        const DWORD slice = left >= INFINITE ? INFINITE - 1 : static_cast<DWORD>(left);
        const DWORD result = MsgWaitForMultipleObjects(0, nullptr, FALSE, slice, kWakeMask);
        if (result == WAIT_OBJECT_0) {
            ProcessEvents();
        } else if (result == WAIT_FAILED) {
            // A failed wait returns at once; the short sleep keeps the loop from spinning until
            // the time runs out.
            Sleep(slice < 10 ? slice : 10);
        }
    }
}

void PumpingWait(std::int64_t dueTime) {
    win::KernelHandle timer(CreateWaitableTimerW(nullptr, FALSE, nullptr));  // auto-reset, unnamed
    LARGE_INTEGER due;
    due.QuadPart = dueTime;
    if (!timer.get() || !SetWaitableTimer(timer.get(), &due, 0, nullptr, nullptr, FALSE)) {
        PumpingTimedWait(dueTime);
        return;
    }
    // The end as an absolute time, in case the timer can no longer be waited on.
    const unsigned long long ticks = TicksUntil(dueTime), start = Now();
    // Clamped so that start + ticks cannot pass INT64_MAX.
    const std::int64_t end = ticks > static_cast<unsigned long long>(INT64_MAX) - start
                                 ? INT64_MAX : static_cast<std::int64_t>(start + ticks);
    HANDLE handle = timer.get();
    for (;;) {
        // WAIT_OBJECT_0 is the timer, the only handle; any other success means input arrived and
        // is dispatched below.
        const DWORD result = MsgWaitForMultipleObjects(1, &handle, FALSE, INFINITE, kWakeMask);
        if (result == WAIT_OBJECT_0) return;
        if (result == WAIT_FAILED) {
            PumpingTimedWait(end);
            return;
        }
        ProcessEvents();
    }
}

}  // namespace rt
