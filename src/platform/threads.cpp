/*
 * Starts worker threads so that the caller's handle slot is written before the routine runs, and
 * waits on them with a timeout. StartThread passes a heap StartBlock to ThreadMain and signals its
 * event only after storing the handle; ThreadMain waits for that signal, frees the block and runs
 * the routine.
 */
#include "platform/threads.h"

#include <windows.h>


namespace rt {

namespace {

struct StartBlock {
    ThreadRoutine routine;
    HANDLE ready;  // set once the handle has been stored
};

DWORD WINAPI ThreadMain(LPVOID parameter) {
    StartBlock* block = static_cast<StartBlock*>(parameter);
    const ThreadRoutine routine = block->routine;
    // Blocks until *store holds the handle, so the routine can read it.
    WaitForSingleObject(block->ready, INFINITE);
    CloseHandle(block->ready);
    delete block;
    routine();
    return 0;
}

}  // namespace

bool StartThread(ThreadRoutine routine, ThreadHandle* store) {
    // Manual-reset and unsignalled; once CreateThread succeeds, the new thread owns the block and
    // the event.
    auto* block = new StartBlock{routine, CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    if (!block->ready) { delete block; return false; }
    HANDLE thread = CreateThread(nullptr, 0, ThreadMain, block, 0, nullptr);
    if (!thread) {
        CloseHandle(block->ready);
        delete block;
        return false;
    }
    *store = thread;
    SetEvent(block->ready);
    return true;
}

bool WaitForThread(ThreadHandle thread, int milliseconds) {
    if (!thread) return true;
    // -1 converts to INFINITE; a timeout or a failed wait gives false.
    return WaitForSingleObject(static_cast<HANDLE>(thread), static_cast<DWORD>(milliseconds)) == WAIT_OBJECT_0;
}

}  // namespace rt
