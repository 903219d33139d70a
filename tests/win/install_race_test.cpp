// The install folder swapped for a link to another folder, again and again, by another program
// of the same user while the installation runs (the classic way to turn an elevated installer
// against other files): nothing in the folder the link leads to is deleted or changed, however
// the installation ends. The installation runs in a child process, as its failure road ends the
// program.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "platform/runtime.h"
#include "support/host_link.h"
#include "support/install_env.h"

namespace {

using namespace installtest;

constexpr int kTries = 10;
constexpr wchar_t kFolderVariable[] = L"INSTALL_RACE_FOLDER";

// Another program's files: every stale-file pattern and others, read-only ones too.
const char* const kVictims[] = {"app.exe",  "tool.exe",  "lib.fne",   "data.epk", "core.dll", "ui.dll",   "pack.zip",
                                "lib.fnr",  "notes.txt", "readme.md", "conf.ini", "save.dat", "old.exe",  "x.dll"};

std::wstring Variable(const wchar_t* name) {
    wchar_t buffer[MAX_PATH + 1] = {};
    const DWORD length = GetEnvironmentVariableW(name, buffer, MAX_PATH);
    return length > 0 && length < MAX_PATH ? buffer : std::wstring();
}

// Starts a program with the command line; the process handle, or null.
HANDLE Start(const std::wstring& program, const std::wstring& arguments) {
    std::wstring commandLine = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info))
        return nullptr;
    CloseHandle(info.hThread);
    return info.hProcess;
}

DWORD WaitForEnd(HANDLE process) {
    WaitForSingleObject(process, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    CloseHandle(process);
    return code;
}

std::wstring OwnPath() {
    wchar_t path[MAX_PATH + 1] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

// A program built beside this one: found wherever the test programs were put together.
std::wstring Beside(const char* name) {
    const std::wstring own = OwnPath();
    return own.substr(0, own.find_last_of(L'\\') + 1) + rt::Wide(name);
}

// In the child: a click on the install button with the folder (and a trailing backslash) in the
// box; message boxes are answered at once. The parent has pointed the shell folders elsewhere
// and puts them back, also when the child's installation ends the program.
TEST(InstallRace, ChildClicksInstall) {
    const std::wstring folder = Variable(kFolderVariable);
    if (folder.empty()) GTEST_SKIP() << "run by the race test";
    rt::SetMessageBoxHook([](const rt::Text&, const rt::Text&, unsigned) { return IDOK; });
    EnsureRegistryAccess();
    LoadWindow(rt::Narrow(folder) + "\\");
    PostClick("按钮EX_安装按钮");
    rt::ProcessEvents();
    JoinWorker();
}

TEST(InstallRace, AFolderSwappedForALinkNeverCostsTheLinksFiles) {
    if (!Variable(kFolderVariable).empty()) GTEST_SKIP();
    Scratch scratch("race");
    for (int attempt = 1; attempt <= kTries; ++attempt) {
        SCOPED_TRACE("try " + std::to_string(attempt));
        const rt::Text root = scratch / ("try" + std::to_string(attempt));
        const rt::Text folder = root + "\\velcore26.5", victim = root + "\\victim", stop = root + "\\stop";
        for (const rt::Text& made : {root, root + "\\user", victim, folder}) MakeDir(made);
        int readOnly = 0;
        for (const char* name : kVictims) MakeFile(victim + "\\" + name, std::string("victim ") + name, ++readOnly % 3 == 0);
        for (const char* name : {"stale.exe", "stale.dll", "stale.zip"}) MakeFile(folder + "\\" + name);
        const testing_support::HostLink link(folder + ".link", victim);
        const UserFolders user(root + "\\user");

        HANDLE swapper = Start(Beside(INSTALL_RACE_SWAPPER), L"\"" + rt::Wide(folder) + L"\" \"" + rt::Wide(stop) + L"\"");
        ASSERT_NE(swapper, nullptr);
        SetEnvironmentVariableW(kFolderVariable, rt::Wide(folder).c_str());
        HANDLE child = Start(OwnPath(), L"--gtest_filter=InstallRace.ChildClicksInstall");
        SetEnvironmentVariableW(kFolderVariable, nullptr);
        ASSERT_NE(child, nullptr);
        WaitForEnd(child);  // whichever way the installation ended
        MakeFile(stop, "stop");
        EXPECT_EQ(WaitForEnd(swapper), 0u) << "the swapper never swapped";

        for (const char* name : kVictims)
            EXPECT_EQ(ReadWhole(victim + "\\" + name), std::string("victim ") + name) << name;
        testsupport::DeleteTree(HKEY_CURRENT_USER, kRecordKey);
    }
}

}  // namespace
