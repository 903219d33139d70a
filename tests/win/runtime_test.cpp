// Program services: exit routines, the two ways of ending and the fatal-error box.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <thread>

#include "platform/runtime.h"

namespace {

void RoutineA() { std::fprintf(stderr, "A%s;", rt::OnMainThread() ? "main" : "other"); std::fflush(stderr); }
void RoutineB() { std::fprintf(stderr, "B;"); std::fflush(stderr); }

int ShowOnStderr(const rt::Text& text, const rt::Text& caption, unsigned flags) {
    std::fprintf(stderr, "box[%s|%s|%u];", caption == "错误" ? "fatal-caption" : caption.c_str(),
                 text == rt::FatalErrorText(9, "") ? "code9" : "other", flags);
    std::fflush(stderr);
    return IDOK;
}

TEST(FatalErrorText, CodeAndMessageLinesOnlyWhenPresent) {
    EXPECT_EQ(rt::FatalErrorText(0, ""), "运行时出错!\r\n\r\n");
    EXPECT_EQ(rt::FatalErrorText(1, "数组成员引用下标超出定义范围"),
              "运行时出错!\r\n\r\n错误代码：1\r\n\r\n错误信息：数组成员引用下标超出定义范围\r\n");
    EXPECT_EQ(rt::FatalErrorText(0, "载入启动窗口失败"), "运行时出错!\r\n\r\n错误信息：载入启动窗口失败\r\n");
}

TEST(ExitRoutines, RegisteredOnceRunInOrderAndOnlyOnce) {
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
    EXPECT_EXIT(
        {
            rt::SetMessageBoxHook(ShowOnStderr);
            rt::RegisterExitRoutine(RoutineA);
            rt::RaiseFatalError(9);
        },
        testing::ExitedWithCode(-1), "^box\\[fatal-caption\\|code9\\|16\\];$");
}

TEST(FatalError, ListIndexOutOfRange) {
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
    rt::ShowMessageBox("x", rt::kBoxIconError);
    EXPECT_EQ(seenCaption, "信息：");
    EXPECT_EQ(seenFlags, unsigned{MB_ICONERROR | MB_TASKMODAL});
    rt::ShowMessageBox("x", MB_SYSTEMMODAL, "c");
    EXPECT_EQ(seenCaption, "c");
    EXPECT_EQ(seenFlags, unsigned{MB_SYSTEMMODAL});
}

TEST(ProcessEvents, LeavesTheQuitMessageQueued) {
    PostQuitMessage(7);
    rt::ProcessEvents();
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
}

TEST(RunTime, RunFolderIsTheCurrentDirectory) {
    wchar_t current[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, current);
    EXPECT_EQ(rt::GetRunDirectory().back() == '\\', false);
    EXPECT_EQ(rt::GetExecutableName(), "win_runtime_test.exe");
    wchar_t module[MAX_PATH];
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    std::wstring folder(module);
    folder.resize(folder.find_last_of(L'\\'));
    EXPECT_EQ(_wcsicmp(current, folder.c_str()), 0);
}

}  // namespace
