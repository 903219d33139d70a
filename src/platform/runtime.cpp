/*
 * Keeps the process-wide run time in one RuntimeState that is never destroyed: the main thread id,
 * the installer's folder and name, the exit routines, the OLE flag, the live-window count and the
 * message-box hook. InitRuntime fills this state and creates a message-only window. ExitProgram
 * called from another thread sends the exit request through that window, so the clean-up and
 * ExitProcess run on the main thread. RunMessageLoop ends when NoteWindowDestroyed posts the quit
 * message for the last window. The global operator new is replaced, so a failed allocation ends
 * the program through the fatal-error box.
 */
#include "platform/runtime.h"

#include <windows.h>
#include <ole2.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#include "platform/wide.h"

namespace rt {

namespace {

// A private message in the WM_APP range. wParam carries the exit code.
constexpr UINT kExitRequest = WM_APP + 1;

// Of these fields, only messageBoxHook is read and written under hookMutex.
struct RuntimeState {
    std::vector<ExitRoutine> exitRoutines;
    Text runDirectory;
    Text executableName;
    DWORD mainThreadId = 0;
    bool oleInitialised = false;
    HWND messageWindow = nullptr;  // lets another thread ask the main thread to end
    int liveWindows = 0;
    bool loopRunning = false;
    MessageBoxHook messageBoxHook;
    std::mutex hookMutex;
};

RuntimeState& State() {
    static RuntimeState* state = new RuntimeState();  // never destroyed: used until the process ends
    return *state;
}

// Atomic, so IsEnding can read it from any thread.
std::atomic<bool> g_ending{false};

LRESULT CALLBACK MessageWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The window belongs to the main thread, so this runs there. ExitProgram ends the process, so
    // the thread that sent the message never resumes.
    if (message == kExitRequest) ExitProgram(static_cast<int>(wParam));
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void CreateMessageWindow() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = MessageWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"SetupRuntimeMessages";
    RegisterClassW(&wc);
    State().messageWindow =
        CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
}

void RunExitRoutines() {
    // Taken out of the list first, so a routine that ends the program again cannot rerun them.
    std::vector<ExitRoutine> routines;
    routines.swap(State().exitRoutines);
    for (ExitRoutine routine : routines) routine();
}

void ReleaseRuntime() {
    if (State().oleInitialised) {
        // The flag is cleared first, so a later RaiseFatalError or RunCleanUp does not
        // uninitialise OLE again.
        State().oleInitialised = false;
        OleUninitialize();
    }
}

int ShowBox(const Text& text, const Text& caption, unsigned flags) {
    MessageBoxHook hook;
    {
        std::lock_guard<std::mutex> lock(State().hookMutex);
        // The hook is copied under the lock and called outside it. This lets a hook call
        // SetMessageBoxHook without deadlocking on the non-recursive mutex.
        hook = State().messageBoxHook;
    }
    if (hook) return hook(text, caption, flags);
    return MessageBoxW(nullptr, Wide(text).c_str(), Wide(caption).c_str(), flags);
}

}  // namespace

void InitRuntime() {
    RuntimeState& state = State();
    state.mainThreadId = GetCurrentThreadId();

    wchar_t path[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
    std::wstring full(path, n);
    // For example, "C:\Setup\inst.exe" gives the folder "C:\Setup" and the name "inst.exe".
    // "C:\inst.exe" gives the folder "C:", whose size is 2.
    const std::size_t slash = full.find_last_of(L"\\/");
    std::wstring folder = slash == std::wstring::npos ? std::wstring() : full.substr(0, slash);
    state.executableName = Narrow(slash == std::wstring::npos ? full : full.substr(slash + 1));
    state.runDirectory = Narrow(folder);
    if (!folder.empty()) {
        // A drive root keeps its backslash for the current directory.
        SetCurrentDirectoryW(folder.size() == 2 ? (folder + L"\\").c_str() : folder.c_str());
    }
    CreateMessageWindow();
}

bool EnsureOle() {
    // Not at start: OLE makes hidden windows of its own, and nothing before the first click
    // needs it, so the window shows sooner.
    RuntimeState& state = State();
    // OLE is initialised per thread, so only the main thread does it. Before InitRuntime, a
    // mainThreadId of 0 makes every thread count as main.
    if (!OnMainThread()) return false;
    if (!state.oleInitialised && SUCCEEDED(OleInitialize(nullptr))) state.oleInitialised = true;
    return state.oleInitialised;
}

void RegisterExitRoutine(ExitRoutine routine) {
    auto& list = State().exitRoutines;
    for (ExitRoutine existing : list) {
        if (existing == routine) return;
    }
    list.push_back(routine);
}

void RunCleanUp() {
    // Set before the routines run, so IsEnding is already true while they run.
    g_ending = true;
    RunExitRoutines();
    ReleaseRuntime();
}

void ExitProgram(int code) {
    if (!OnMainThread() && State().messageWindow) {
        // SendMessageW blocks until the main thread retrieves messages and handles the request.
        SendMessageW(State().messageWindow, kExitRequest, static_cast<WPARAM>(code), 0);
    } else {
        RunCleanUp();
    }
    ExitProcess(static_cast<UINT>(code));
}

void RaiseFatalError(int code, const Text& message) {
    g_ending = true;
    ShowBox(FatalErrorText(code, message), "错误", MB_ICONERROR | MB_OK);
    // The exit routines are dropped without running. OLE is still released.
    State().exitRoutines.clear();
    ReleaseRuntime();
    ExitProcess(static_cast<UINT>(-1));
}

bool IsEnding() { return g_ending; }

Text GetRunDirectory() { return State().runDirectory; }
Text GetExecutableName() { return State().executableName; }

bool OnMainThread() { return State().mainThreadId == 0 || GetCurrentThreadId() == State().mainThreadId; }

void ProcessEvents() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Re-posting keeps the quit message and its code queued, so GetMessageW in
            // RunMessageLoop returns 0 and the loop ends.
            PostQuitMessage(static_cast<int>(msg.wParam));  // leave it for the loop
            return;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void RunMessageLoop() {
    RuntimeState& state = State();
    // Without a live window, nothing would post the quit message, and GetMessageW would wait
    // forever.
    if (state.liveWindows <= 0) return;
    state.loopRunning = true;
    MSG msg;
    // Testing for > 0 also stops the loop on GetMessageW's error result of -1.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    state.loopRunning = false;
}

void NoteWindowCreated() { ++State().liveWindows; }

void NoteWindowDestroyed() {
    RuntimeState& state = State();
    // For example, with two windows the first destruction leaves 1 and the second leaves 0, which
    // posts the quit. A window destroyed while no loop runs posts nothing.
    if (--state.liveWindows <= 0 && state.loopRunning) PostQuitMessage(0);
}

int ShowMessageBox(const Text& text, unsigned flags, const Text& caption) {
    // For example, flags 0x10 become 0x2010.
    if (!(flags & kBoxSystemModal)) flags |= kBoxTaskModal;
    return ShowBox(text, caption, flags);
}

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook) {
    std::lock_guard<std::mutex> lock(State().hookMutex);
    MessageBoxHook previous = std::move(State().messageBoxHook);
    State().messageBoxHook = std::move(hook);
    return previous;
}

}  // namespace rt

// Allocation failure ends the program through the fatal-error box with the size asked for.
namespace {
void* AllocateOrDie(std::size_t size) {
    // A request for zero bytes gets 1 byte, so each new returns a distinct, non-null pointer.
    if (void* p = std::malloc(size ? size : 1)) return p;
    char message[64];
    std::snprintf(message, sizeof message, "分配 %d 字节内存失败!", static_cast<int>(size));
    // RaiseFatalError shows the box and ends the process with ExitProcess.
    rt::RaiseFatalError(0, message);
}
}  // namespace

// Every new and new[] goes through malloc, so the delete forms below all release with free.
void* operator new(std::size_t size) { return AllocateOrDie(size); }
void* operator new[](std::size_t size) { return AllocateOrDie(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
