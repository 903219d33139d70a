// The uninstall record as the worker thread leaves it in the real (Wine) registry.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>

#include "installer/constants.h"
#include "installer/globals.h"
#include "installer/program.h"
#include "installer/uninstall_record.h"
#include "platform/registry_commands.h"
#include "platform/runtime.h"
#include "platform/threads.h"
#include "platform/wide.h"
#include "registry/registry_access.h"
#include "support/registry_probe.h"

namespace {

using testsupport::StoredText;

// The key the tests read and clear under HKEY_CURRENT_USER; the writes through
// installer::kRecordKey are expected to land in this same key.
const std::wstring kKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\velassist";

class UninstallRecord : public testing::Test {
protected:
    // Each test starts with no values left over from an earlier run.
    void SetUp() override { testsupport::DeleteTree(HKEY_CURRENT_USER, kKey); }
    void TearDown() override {
        testsupport::DeleteTree(HKEY_CURRENT_USER, kKey);
        // Resets the globals the worker reads and the start writes, so the next RunWorker begins
        // from empty state.
        installer::InstallFolder.reset();
        installer::WorkerThreadHandle = nullptr;
    }

    // Starts the worker as the installation does and waits for it to end by itself.
    void RunWorker(const rt::Text& installFolder) {
        installer::InstallFolder = installFolder;
        ASSERT_TRUE(rt::StartThread(installer::uninstallRecordThread, &installer::WorkerThreadHandle));
        ASSERT_NE(installer::WorkerThreadHandle, nullptr);
        // Waits up to 60000 ms. A failing ASSERT returns from RunWorker only, so the test body
        // still goes on to read the registry.
        ASSERT_TRUE(rt::WaitForThread(installer::WorkerThreadHandle, 60000));
    }
};

TEST_F(UninstallRecord, NineTextValuesAfterTheWorkerEnds) {
    RunWorker("D:\\velcore26.5\\");
    const std::map<std::wstring, std::string> expected = {
        {L"DisplayName", "Decorelle"},
        {L"DisplayIcon", "D:\\velcore26.5\\\\vlmlaunch.exe"},
        {L"DisplayVersion", "v26.5"},
        {L"URLInfoAbout", std::string(SETUP_SITE_URL) + "/"},
        {L"UninstallString", "D:\\velcore26.5\\\\Uninstall.exe"},
        {L"Publisher", "Quellant"},
        {L"lujing", "D:\\velcore26.5\\"},
        {L"chushihua", "no"},
        {L"InstallLocation", "D:\\velcore26.5\\"},
    };
    const auto values = testsupport::ReadAllValues(HKEY_CURRENT_USER, kKey);
    // Equal counts, together with every expected name being found, mean no extra value was
    // written.
    ASSERT_EQ(values.size(), expected.size());
    for (const auto& [name, text] : expected) {
        const auto found = values.find(name);
        ASSERT_NE(found, values.end()) << rt::Narrow(name);
        EXPECT_EQ(found->second.type, static_cast<DWORD>(REG_SZ)) << rt::Narrow(name);
        EXPECT_EQ(found->second.data, StoredText(text)) << rt::Narrow(name);
        // The stored size is the wide text plus exactly one terminating character; "no" is 2 + 1
        // characters, which is 6 bytes.
        EXPECT_EQ(found->second.data.size(), (rt::Wide(text).size() + 1) * sizeof(wchar_t)) << rt::Narrow(name);
    }
}

TEST_F(UninstallRecord, ReplacesEarlierValuesAndKeepsForeignOnes) {
    // These seed an earlier record through the same write path; Foreign is a name that is not
    // among the nine values the worker writes.
    ASSERT_TRUE(rt::WriteRegistryValue(3, rt::Text(installer::kRecordKey) + "\\DisplayName", "Old name"));
    ASSERT_TRUE(rt::WriteRegistryValue(3, rt::Text(installer::kRecordKey) + "\\lujing", "E:\\old\\"));
    ASSERT_TRUE(rt::WriteRegistryValue(3, rt::Text(installer::kRecordKey) + "\\Foreign", "stays"));
    RunWorker("C:\\velcore26.5\\");
    const auto values = testsupport::ReadAllValues(HKEY_CURRENT_USER, kKey);
    // The worker's nine values plus Foreign; the two names it overwrites add no entries.
    EXPECT_EQ(values.size(), 10u);
    EXPECT_EQ(values.at(L"DisplayName").data, StoredText("Decorelle"));
    EXPECT_EQ(values.at(L"lujing").data, StoredText("C:\\velcore26.5\\"));
    EXPECT_EQ(values.at(L"Foreign").data, StoredText("stays"));
}

TEST_F(UninstallRecord, FolderWithBlankGivesQuotedUninstallString) {
    RunWorker("C:\\My Apps\\客户 目录\\velcore26.5\\");
    const auto values = testsupport::ReadAllValues(HKEY_CURRENT_USER, kKey);
    EXPECT_EQ(values.at(L"UninstallString").data,
              StoredText("\"C:\\My Apps\\客户 目录\\velcore26.5\\\\Uninstall.exe\""));
    EXPECT_EQ(values.at(L"lujing").data, StoredText("C:\\My Apps\\客户 目录\\velcore26.5\\"));
    EXPECT_EQ(values.at(L"DisplayIcon").data, StoredText("C:\\My Apps\\客户 目录\\velcore26.5\\\\vlmlaunch.exe"));
}

TEST_F(UninstallRecord, FolderReadsBackThroughTheRegistryClass) {
    RunWorker("D:\\velcore26.5\\");
    // The access object is a global that may already exist from another test, so it is created
    // only when absent.
    if (!registry::g_registryAccess) registry::createRegistryAccess();
    const rt::Text folder = registry::g_registryAccess->readText(installer::kUninstallKeyPath, installer::kFolderValueName);
    EXPECT_EQ(folder, "D:\\velcore26.5\\");
}

// The worker is held at its start, before it writes anything, until the program's end has
// begun: a new thread first takes the loader lock, which the child holds meanwhile.
using LoaderLock = LONG(NTAPI*)(ULONG, ULONG*, ULONG_PTR*);
using LoaderUnlock = LONG(NTAPI*)(ULONG, ULONG_PTR);
// Filled in by the loader-lock call and handed back when ReleaseTheWorker gives up the lock.
ULONG_PTR g_loaderCookie = 0;

template <class Function>
Function FromNtdll(const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), name)));
}

// Has to run before cleanUpAtExit: while the lock is held the worker cannot get going, so a wait
// for it would not end.
void ReleaseTheWorker() { FromNtdll<LoaderUnlock>("LdrUnlockLoaderLock")(0, g_loaderCookie); }

// Runs once the installer's exit routine has returned.
void ReportTheWorker() {
    // A zero time-out only polls; the handle is signalled only if the worker has already ended.
    const bool ended = WaitForSingleObject(installer::WorkerThreadHandle, 0) == WAIT_OBJECT_0;
    std::fprintf(stderr, "worker %s;", ended ? "ended" : "running");
    std::fflush(stderr);
}

// In a child process: the program ends (as the finish button ends it) right after the
// installation has started the worker, which has not written a value yet.
void EndRightAfterStartingTheWorker(const rt::Text& installFolder) {
    registry::createRegistryAccess();
    rt::RegisterExitRoutine(ReleaseTheWorker);
    rt::RegisterExitRoutine(installer::cleanUpAtExit);
    rt::RegisterExitRoutine(ReportTheWorker);
    installer::InstallFolder = installFolder;
    // Taken on this thread before the worker is created, so the new thread is held at its start
    // until the lock is given back.
    FromNtdll<LoaderLock>("LdrLockLoaderLock")(0, nullptr, &g_loaderCookie);
    rt::StartThread(installer::uninstallRecordThread, &installer::WorkerThreadHandle);
    // Ends the program while the worker is still held; the test then expects exit code 0 and
    // stderr exactly "worker ended;".
    rt::ExitProgram(0);
}

TEST_F(UninstallRecord, TheProgramsEndWaitsForTheWorkerToWriteEveryValue) {
    // EXPECT_EXIT runs the function in a child process, so the lock and the exit never affect the
    // test process itself.
    EXPECT_EXIT(EndRightAfterStartingTheWorker("D:\\velcore26.5\\"), testing::ExitedWithCode(0), "^worker ended;$");
    const auto values = testsupport::ReadAllValues(HKEY_CURRENT_USER, kKey);
    // Nine values, InstallLocation among them, show that the end of the program waited for every
    // write.
    EXPECT_EQ(values.size(), 9u);
    const auto location = values.find(L"InstallLocation");
    ASSERT_NE(location, values.end());
    EXPECT_EQ(location->second.data, StoredText("D:\\velcore26.5\\"));
}

}  // namespace
