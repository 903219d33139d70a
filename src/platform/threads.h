// Worker threads.
#pragma once

namespace rt {

using ThreadRoutine = void (*)();
using ThreadHandle = void*;  // the platform's thread handle; null when none

// Starts `routine` on a new thread and stores its handle in `*store` before the routine can
// read it. False (and `*store` untouched) when the thread cannot be started.
bool StartThread(ThreadRoutine routine, ThreadHandle* store);

// Waits up to `milliseconds` for the thread to end; true when it has ended.
bool WaitForThread(ThreadHandle thread, int milliseconds);

}  // namespace rt
