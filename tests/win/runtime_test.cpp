// Program services: exit routines, the two ways of ending and the fatal-error box.
#include <gtest/gtest.h>
#include <windows.h>

#include <objbase.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

#include "platform/com.h"
#include "platform/folder_dialog.h"
#include "platform/runtime.h"
#include "platform/shell.h"
#include "platform/shell_link.h"
#include "platform/shell_open.h"
#include "platform/wide.h"

namespace {

// Flushes at once so the text reaches the death test's check even though the process ends right
// after.
void RoutineA() { std::fprintf(stderr, "A%s;", rt::OnMainThread() ? "main" : "other"); std::fflush(stderr); }
void RoutineB() { std::fprintf(stderr, "B;"); std::fflush(stderr); }

// Stands in for the box and shows nothing. Caption and text become tags, the flags are printed as
// a number, and it returns IDOK.
int ShowOnStderr(const rt::Text& text, const rt::Text& caption, unsigned flags) {
    std::fprintf(stderr, "box[%s|%s|%u];", caption == "错误" ? "fatal-caption" : caption.c_str(),
                 text == rt::FatalErrorText(9, "") ? "code9" : "other", flags);
    std::fflush(stderr);
    return IDOK;
}

// The header with its blank line is always present. The code line appears only for a nonzero code,
// and the message line only for a nonempty message.
TEST(FatalErrorText, CodeAndMessageLinesOnlyWhenPresent) {
    EXPECT_EQ(rt::FatalErrorText(0, ""), "运行时出错!\r\n\r\n");
    EXPECT_EQ(rt::FatalErrorText(1, "数组成员引用下标超出定义范围"),
              "运行时出错!\r\n\r\n错误代码：1\r\n\r\n错误信息：数组成员引用下标超出定义范围\r\n");
    EXPECT_EQ(rt::FatalErrorText(0, "载入启动窗口失败"), "运行时出错!\r\n\r\n错误信息：载入启动窗口失败\r\n");
}

TEST(ExitRoutines, RegisteredOnceRunInOrderAndOnlyOnce) {
    // The second registration of A adds nothing, so A and B each print once, in order. RunCleanUp
    // empties the list, so ExitProgram(0) prints nothing more.
    EXPECT_EXIT(
        {
            rt::RegisterExitRoutine(RoutineA);
            rt::RegisterExitRoutine(RoutineB);
            rt::RegisterExitRoutine(RoutineA);
            rt::RunCleanUp();  // the list is emptied: ExitProgram finds nothing left to run
            rt::ExitProgram(0);
        },
        testing::ExitedWithCode(0), "^Amain;B;$");
}

TEST(ExitProgram, FromAnotherThreadTheMainThreadRunsTheRoutines) {
    // The worker thread's ExitProgram does not run the routines itself. The main thread, kept
    // pumping by ProcessEvents, runs A, which prints "main", and the process ends with 3.
    EXPECT_EXIT(
        {
            rt::RegisterExitRoutine(RoutineA);
            std::thread([] { rt::ExitProgram(3); }).detach();
            for (;;) {
                rt::ProcessEvents();
                Sleep(5);
            }
        },
        testing::ExitedWithCode(3), "^Amain;$");
}

TEST(FatalError, ShowsTheBoxSkipsTheExitRoutinesAndEndsWithMinusOne) {
    // The expected flags 16 are MB_ICONERROR. Only the box appears in the output, so A never runs,
    // and the process ends with -1.
    EXPECT_EXIT(
        {
            rt::SetMessageBoxHook(ShowOnStderr);
            rt::RegisterExitRoutine(RoutineA);
            rt::RaiseFatalError(9);
        },
        testing::ExitedWithCode(-1), "^box\\[fatal-caption\\|code9\\|16\\];$");
}

TEST(FatalError, ListIndexOutOfRange) {
    // Index 2 on a one-element list raises a fatal error whose text is not the one for code 9.
    EXPECT_EXIT(
        {
            rt::SetMessageBoxHook(ShowOnStderr);
            rt::IntList list;
            list.append(1);
            (void)list[2];
        },
        testing::ExitedWithCode(-1), "box\\[fatal-caption\\|other");
}

TEST(MessageBox, TaskModalUnlessSystemModalAndDefaultCaption) {
    rt::Text seenCaption;
    unsigned seenFlags = 0;
    rt::ScopedMessageBoxHook hook([&](const rt::Text&, const rt::Text& caption, unsigned flags) {
        seenCaption = caption;
        seenFlags = flags;
        return IDOK;
    });
    // Without a caption the default one is used. MB_TASKMODAL is added to the flags, unless
    // MB_SYSTEMMODAL is given, which then passes alone.
    rt::ShowMessageBox("x", rt::kBoxIconError);
    EXPECT_EQ(seenCaption, "信息：");
    EXPECT_EQ(seenFlags, unsigned{MB_ICONERROR | MB_TASKMODAL});
    rt::ShowMessageBox("x", MB_SYSTEMMODAL, "c");
    EXPECT_EQ(seenCaption, "c");
    EXPECT_EQ(seenFlags, unsigned{MB_SYSTEMMODAL});
}

TEST(ProcessEvents, LeavesTheQuitMessageQueued) {
    PostQuitMessage(7);
    // ProcessEvents handles pending messages but leaves WM_QUIT queued, so its code 7 can still be
    // taken here.
    rt::ProcessEvents();
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
}

TEST(RunTime, RunFolderIsTheCurrentDirectory) {
    wchar_t current[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, current);
    // The run directory has no trailing backslash, and the current directory equals the
    // executable's folder, compared ignoring case.
    EXPECT_EQ(rt::GetRunDirectory().back() == '\\', false);
    EXPECT_EQ(rt::GetExecutableName(), "win_runtime_test.exe");
    wchar_t module[MAX_PATH];
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    std::wstring folder(module);
    folder.resize(folder.find_last_of(L'\\'));
    EXPECT_EQ(_wcsicmp(current, folder.c_str()), 0);
}

// Whether COM is initialised on the calling thread.
bool ComReady() {
    APTTYPE type;
    APTTYPEQUALIFIER qualifier;
    return SUCCEEDED(CoGetApartmentType(&type, &qualifier));
}

TEST(Ole, WaitsForTheFirstFacilityThatNeedsIt) {
    const rt::Text temp = rt::GetSpecialFolder(11);  // ends with a backslash
    struct Case {
        const char* facility;
        std::function<void()> use;
    };
    const Case cases[] = {
        {"COM object", [] { rt::ComObjectCreate("Scripting.FileSystemObject"); }},
        {"shell link", [&] { rt::CreateShellLink(temp + "ole_first_use.lnk", temp + "nothing.exe", "d", {}, {}); }},
        {"shell execute", [&] { rt::ShellExecuteFile(temp + "no_such_file_to_open.exe"); }},
        {"folder dialog",
         [] {
             // Whichever dialog shows (the older one stands in when the item dialog cannot be
             // made) is cancelled.
             const DWORD thread = GetCurrentThreadId();
             // Polls up to 600 times, 50 ms apart, for a visible window of the dialog class on the
             // test thread. It then posts IDCANCEL so ChooseFolder returns, and join waits for the
             // poller to finish.
             std::thread cancel([thread] {
                 for (int tries = 0; tries < 600; ++tries) {
                     Sleep(50);
                     HWND dialog = nullptr;
                     EnumThreadWindows(thread, [](HWND window, LPARAM found) {
                         wchar_t name[16] = L"";
                         GetClassNameW(window, name, 16);
                         // Returning FALSE after storing the window stops the enumeration at the
                         // first match.
                         if (!IsWindowVisible(window) || lstrcmpW(name, L"#32770") != 0) return TRUE;
                         *reinterpret_cast<HWND*>(found) = window;
                         return FALSE;
                     }, reinterpret_cast<LPARAM>(&dialog));
                     if (dialog) {
                         PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
                         return;
                     }
                 }
             });
             rt::ChooseFolder("ole first use");
             cancel.join();
         }},
    };
    // Each facility runs in a fresh child. COM absent before the call and present after shows that
    // the facility itself starts it at first use. Whether the call itself succeeds does not
    // matter.
    for (const Case& c : cases) {
        // A fresh process: the run time has started, nothing has used COM yet.
        EXPECT_EXIT(
            {
                const bool readyBefore = ComReady();
                c.use();
                std::fprintf(stderr, "before %d, after %d", readyBefore, ComReady());
                std::exit(0);
            },
            testing::ExitedWithCode(0), "^before 0, after 1$")
            << c.facility;
    }
    // Only the shell-link case leaves a file, and it ran in a child process, so the parent removes
    // it.
    DeleteFileW(rt::Wide(temp + "ole_first_use.lnk").c_str());
}

}  // namespace
