// Program services: start-up of the run time, exit routines, the two ways of ending, the
// fatal-error box, the message box and the message pump helpers.
#pragma once

#include <functional>

#include "platform/text.h"

namespace rt {

using ExitRoutine = void (*)();

// Initialises the run time once: DLL search restricted to the system folder, the installer's
// folder and file name, the current directory (set to that folder), the main thread id. Call
// first, on the main thread. OLE waits for its first use (EnsureOle).
void InitRuntime();

// Initialises OLE on the main thread unless that is done already; the program's clean-up
// releases it. Every facility that needs COM on the main thread (COM objects, shell links, the
// folder dialog, opening with the shell) calls this first. True when OLE is initialised; false
// on another thread (which initialises COM itself) or when initialisation failed (tried again
// at the next call).
bool EnsureOle();

// Appends `routine` unless it is listed already. The list runs in registration order when the
// program ends normally or through ExitProgram, then is emptied, so each runs at most once.
void RegisterExitRoutine(ExitRoutine routine);

// Runs the run time's clean-up (exit routines, then OLE when it was initialised) and ends the process with `code`.
// From another thread it first has the main thread do so. Never returns.
[[noreturn]] void ExitProgram(int code);

// The clean-up of a normal end (the message loop has returned): exit routines, then OLE.
void RunCleanUp();

// True once clean-up or a fatal error has begun: from then on no event reaches a handler.
bool IsEnding();

// The installer's own folder without trailing backslash, and its own file name.
Text GetRunDirectory();
Text GetExecutableName();

// Whether the calling thread is the main (window) thread.
bool OnMainThread();

// Dispatches the window messages already queued, except the quit message (which stays queued
// for the loop), and returns without waiting.
void ProcessEvents();

// Dispatches messages until the quit message; returns at once when no window of the program
// exists. Windows report themselves with NoteWindowCreated/NoteWindowDestroyed; when the last
// one is destroyed while the loop runs, the quit message (code 0) is posted.
void RunMessageLoop();
void NoteWindowCreated();
void NoteWindowDestroyed();

// Message box flag values (those of the platform).
enum MessageBoxFlags : unsigned {
    kBoxIconError = 0x10,
    kBoxSystemModal = 0x1000,
    kBoxTaskModal = 0x2000,
};

// A modal box without owner, task-modal unless `flags` asks for system-modal. Returns the
// button pressed (the platform's number).
int ShowMessageBox(const Text& text, unsigned flags = 0, const Text& caption = "信息：");

// Test seam: when set, every box (also the fatal-error box) goes to the hook instead of the
// screen. Returns the previous hook.
using MessageBoxHook = std::function<int(const Text& text, const Text& caption, unsigned flags)>;
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);

// Restores the previous hook when it goes out of scope.
class ScopedMessageBoxHook {
public:
    explicit ScopedMessageBoxHook(MessageBoxHook hook) : previous_(SetMessageBoxHook(std::move(hook))) {}
    ~ScopedMessageBoxHook() { SetMessageBoxHook(std::move(previous_)); }
    ScopedMessageBoxHook(const ScopedMessageBoxHook&) = delete;
    ScopedMessageBoxHook& operator=(const ScopedMessageBoxHook&) = delete;

private:
    MessageBoxHook previous_;
};

// The text of the fatal-error box for `code` and `message` (pure; exposed for tests).
Text FatalErrorText(int code, const Text& message);

}  // namespace rt
