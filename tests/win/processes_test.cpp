// Listing and ending processes against real processes under Wine: copies of a stand-in program
// run under the application's and the companion tool's names.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "installer/constants.h"
#include "installer/processes.h"
#include "platform/folder_dialog.h"
#include "platform/runtime.h"
#include "platform/wide.h"
#include "support/dialog_answerer.h"
#include "support/stand_in.h"
#include "support/test_files.h"

using installer::Text;

namespace {

// A fresh folder under the temporary folder, removed with everything in it.
class TempFolder {
public:
    // The name joins this process's id with a per-process counter, so parallel test processes and
    // several folders in one test each get their own path. Any leftover tree under that name is
    // removed before the folder is created.
    TempFolder() {
        static int counter = 0;
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        path_ = std::wstring(temp) + L"processes_test_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                std::to_wstring(++counter);
        testing_support::RemoveTree(path_);
        CreateDirectoryW(path_.c_str(), nullptr);
    }
    ~TempFolder() { testing_support::RemoveTree(path_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::wstring& path() const { return path_; }
    Text text() const { return rt::Narrow(path_); }

private:
    std::wstring path_;
};

using testing_support::StandIn;
using testing_support::StandIns;
using testing_support::StartStandIns;

// The position (1-based) of `id` among the listed processes, 0 when it is not listed.
int ListedPosition(std::int32_t id) {
    // Asks for the ids alone. The lists are indexed from 1 up to `count()`, which is why the loop
    // starts at 1.
    installer::IntList ids;
    installer::listProcesses(nullptr, &ids);
    for (int i = 1; i <= ids.count(); ++i) {
        if (ids[i] == id) return i;
    }
    return 0;
}

TEST(ListProcesses, NamesAndIdsSideBySideInSnapshotOrder) {
    StandIn tool(L"lyttools.exe");
    installer::TextList names;
    installer::IntList ids;
    // Pre-filled entries prove that listing clears each list before filling it.
    names.append("stale");
    ids.append(-5);
    const int count = installer::listProcesses(&names, &ids);
    EXPECT_EQ(count, names.count());
    ASSERT_EQ(ids.count(), names.count());
    EXPECT_EQ(std::count(names.begin(), names.end(), Text("stale")), 0);  // replaced, not appended
    EXPECT_EQ(std::count(ids.begin(), ids.end(), -5), 0);
    bool sawTool = false, sawSelf = false;
    for (int i = 1; i <= count; ++i) {
        if (ids[i] == tool.id()) sawTool = names[i] == "lyttools.exe";
        if (ids[i] == installer::currentProcessId()) sawSelf = names[i] == rt::GetExecutableName();
    }
    EXPECT_TRUE(sawTool);
    EXPECT_TRUE(sawSelf);
}

// Either list may be null and the count then matches the one given. With both null nothing is
// listed and 0 comes back.
TEST(ListProcesses, OneListAloneOrNone) {
    StandIn tool(L"lyttools.exe");
    installer::TextList names;
    const int nameCount = installer::listProcesses(&names, nullptr);
    EXPECT_EQ(nameCount, names.count());
    EXPECT_NE(std::find(names.begin(), names.end(), Text("lyttools.exe")), names.end());
    installer::IntList ids;
    ids.append(-5);
    const int idCount = installer::listProcesses(nullptr, &ids);
    EXPECT_EQ(idCount, ids.count());
    EXPECT_NE(std::find(ids.begin(), ids.end(), tool.id()), ids.end());
    EXPECT_EQ(std::find(ids.begin(), ids.end(), -5), ids.end());
    EXPECT_EQ(installer::listProcesses(nullptr, nullptr), 0);
}

// An unset or false `exact` ignores case, while true demands the same case. Either way the whole
// name must match: "vlmdecora" or "lmdecora.exe" give 0, and "xvlmdecora.exe" is found only under
// its own name. The empty name matches nothing.
TEST(ProcessIdByName, WholeNameExactOrIgnoringCase) {
    StandIn app(L"vlmdecora.exe");
    StandIn prefixed(L"xvlmdecora.exe");
    struct Case { Text name; std::optional<bool> exact; std::int32_t expected; };
    const Case cases[] = {
        {"vlmdecora.exe", std::nullopt, app.id()},
        {"VLMDECORA.EXE", std::nullopt, app.id()},
        {"VLMDECORA.EXE", false, app.id()},
        {"VLMDECORA.EXE", true, 0},
        {"vlmdecora.exe", true, app.id()},
        {"XVLMDECORA.EXE", std::nullopt, prefixed.id()},
        {"vlmdecora", std::nullopt, 0},
        {"lmdecora.exe", std::nullopt, 0},
        {"", std::nullopt, 0},
        {"no_such_program.exe", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(installer::processIdByName(c.name, c.exact), c.expected) << c.name;
    }
}

// Returns true only when a process was ended, ends it with exit code 0, and leaves other processes
// running. An explicit 0 ends nothing, unlike the omitted argument below.
TEST(EndProcessById, EndsWithExitCodeZeroAndReportsWhatHappened) {
    StandIn app(L"vlmdecora.exe");
    StandIn other(L"lyttools.exe");
    EXPECT_TRUE(installer::endProcessById(app.id()));
    EXPECT_TRUE(app.endedWithZero());
    EXPECT_TRUE(other.running());
    EXPECT_FALSE(installer::endProcessById(0x7FFFFFF0));  // no such process
    EXPECT_FALSE(installer::endProcessById(0));           // a given 0 ends nothing
    EXPECT_TRUE(other.running());
}

TEST(EndProcessById, WithoutAnIdEndsTheInstallerItselfWithCodeZero) {
    // A death test runs the call in a child process, so ending "the installer itself" ends that
    // child and not the test runner.
    EXPECT_EXIT(installer::endProcessById(), testing::ExitedWithCode(0), "");
}

TEST(EndProcessByName, OneProcessPerCallFirstInSnapshotOrder) {
    StandIn a(L"vlmdecora.exe");
    StandIn b(L"vlmdecora.exe");
    // Which of two same-named copies goes first follows snapshot order, not start order, so the
    // positions are read before anything is ended.
    const int positionA = ListedPosition(a.id());
    const int positionB = ListedPosition(b.id());
    ASSERT_NE(positionA, 0);
    ASSERT_NE(positionB, 0);
    const StandIn& first = positionA < positionB ? a : b;
    const StandIn& second = positionA < positionB ? b : a;

    // The first call ignores case and ends only the first listed copy. An exact call in the wrong
    // case finds none. The exact call in the right case ends the second. With none left, the last
    // call returns false.
    EXPECT_TRUE(installer::endProcessByName(Text("VLMDECORA.EXE")));
    EXPECT_TRUE(first.endedWithZero());
    EXPECT_TRUE(second.running());
    EXPECT_FALSE(installer::endProcessByName(Text("VLMDECORA.EXE"), true));  // exact: no such name
    EXPECT_TRUE(second.running());
    EXPECT_TRUE(installer::endProcessByName(Text("vlmdecora.exe"), true));
    EXPECT_TRUE(second.endedWithZero());
    EXPECT_FALSE(installer::endProcessByName(Text("vlmdecora.exe")));
}

TEST(EndProcessByName, EmptyNameFindsNothingOmittedNameIsTheInstallersOwn) {
    StandIn self(L"standin_setup.exe");
    TempFolder folder;
    // Makes the installer's own name "standin_setup.exe" in the temporary folder. The omitted
    // argument then targets that name, while an explicit empty name matches nothing.
    installer::ScopedInstallerIdentity identity({folder.text(), "standin_setup.exe"});
    EXPECT_FALSE(installer::endProcessByName(Text()));
    EXPECT_TRUE(self.running());
    EXPECT_TRUE(installer::endProcessByName());
    EXPECT_TRUE(self.endedWithZero());
}

TEST(EndRunningCopies, EndsExactlyTheCopiesOfTheApplicationAndTheTool) {
    // Ended by the walk through the list (same case, anywhere in the name) or by the by-name
    // rounds (whole name, any case).
    StandIns ended = StartStandIns({L"vlmdecora.exe", L"vlmdecora.exe", L"old_vlmdecora.exe", L"xvlmdecora.exe",
                            L"vlmdecora.exe.bak.exe", L"lyttools.exe", L"VLMDECORA.EXE", L"LytTools.exe",
                            L"old_lyttools.exe"});
    // Neither containing the names in the same case nor equal to them ignoring case.
    StandIns kept = StartStandIns({L"XVLMDECORA.EXE", L"old_LYTTOOLS.EXE", L"lyttools2.exe", L"vlmdecora_setup.exe"});
    // For example, "old_vlmdecora.exe" holds "vlmdecora.exe" in the same case and is ended by the
    // walk. "LytTools.exe" equals "lyttools.exe" ignoring case and is ended by the rounds.
    // "lyttools2.exe" and "vlmdecora_setup.exe" hold neither name whole, so they survive.
    installer::endRunningCopies();
    for (const auto& process : ended) EXPECT_TRUE(process->endedWithZero()) << process->name();
    for (const auto& process : kept) EXPECT_TRUE(process->running()) << process->name();
}

TEST(EndRunningCopies, TheByNameRoundsEndAtMostFiveOfEachName) {
    // A different case escapes the walk through the list; each round then ends one per name.
    StandIns apps = StartStandIns({L"Vlmdecora.exe", L"Vlmdecora.exe", L"Vlmdecora.exe", L"Vlmdecora.exe",
                           L"Vlmdecora.exe", L"Vlmdecora.exe"});
    StandIns tools = StartStandIns({L"LYTTOOLS.EXE", L"LYTTOOLS.EXE"});
    // The six "Vlmdecora.exe" copies differ in case, so only the by-name rounds reach them, one
    // per round. After five rounds exactly one survives. The two tool copies both end well within
    // those rounds.
    installer::endRunningCopies();
    for (const auto& tool : tools) EXPECT_TRUE(tool->endedWithZero());
    int endedApps = 0;
    // Which five copies end depends on snapshot order, so the test counts the ended ones instead
    // of naming them.
    for (const auto& app : apps) endedApps += app->running() ? 0 : 1;
    for (const auto& app : apps) {
        if (!app->running()) {
            EXPECT_TRUE(app->endedWithZero());
        }
    }
    EXPECT_EQ(endedApps, 5);
}

TEST(EndRunningCopies, NothingToEnd) {
    StandIn other(L"notepad_like.exe");
    installer::endRunningCopies();
    EXPECT_TRUE(other.running());
}

// What a copy of this program does when started under a copy's name (by the test below only):
// ends the running copies and, still there, says so with its exit code.
constexpr int kSurvived = 7;
// Disabled so ordinary runs skip it. It runs only in the child started below, whose filter selects
// it and enables disabled tests. Exit code 7 can only come from reaching `std::exit` after
// `endRunningCopies` returned, whereas being ended would give 0.
TEST(EndRunningCopiesAsNamedInstaller, DISABLED_EndsTheCopiesAndSurvives) {
    installer::endRunningCopies();
    std::exit(kSurvived);
}

TEST(EndRunningCopies, AnInstallerNamedLikeACopyEndsTheCopiesButNeverItself) {
    // Found by the walk through the list, by both, and by the by-name rounds alone.
    for (const wchar_t* installerName : {L"old_vlmdecora.exe", L"vlmdecora.exe", L"Lyttools.exe"}) {
        SCOPED_TRACE(rt::Narrow(installerName));
        StandIns copies = StartStandIns({L"vlmdecora.exe", L"lyttools.exe"});
        wchar_t self[MAX_PATH * 4];
        GetModuleFileNameW(nullptr, self, static_cast<DWORD>(std::size(self)));
        // Starts a copy of this test executable under `installerName` that runs only the disabled
        // test above, so the installer's own name matches the copies through the walk, both paths
        // or the rounds alone, depending on the name.
        StandIn installer(installerName, self,
                          L"--gtest_filter=EndRunningCopiesAsNamedInstaller.* --gtest_also_run_disabled_tests");
        EXPECT_EQ(installer.exitCode(), DWORD{kSurvived});
        for (const auto& copy : copies) EXPECT_TRUE(copy->endedWithZero()) << copy->name();
    }
}

// ---- The marker an installer named after the application leaves before ending anything ----

class Marker : public testing::Test {
protected:
    // "Hidden alone" as this platform stores it: Wine, for one, always reports the archive bit
    // of a regular file. Found by setting it on a file of our own.
    static DWORD HiddenAlone() {
        // Creates a read-only probe, then sets hidden alone and reads back what the platform
        // stores. Masking out the archive bit must leave exactly hidden. The raw value is returned
        // so the tests compare the marker's attributes with whatever this platform really stores
        // for "hidden alone".
        TempFolder probeFolder;
        const std::wstring probe = probeFolder.path() + L"\\probe.ini";
        HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_READONLY, nullptr);
        CloseHandle(file);
        SetFileAttributesW(probe.c_str(), FILE_ATTRIBUTE_HIDDEN);
        const DWORD stored = GetFileAttributesW(probe.c_str());
        EXPECT_EQ(stored & ~static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE), static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
        return stored;
    }
    // Declared before `folder_`, so it is computed first, in its own probe folder, and never
    // touches the marker's folder.
    const DWORD hiddenAlone_ = HiddenAlone();

    // The marker lives in the installer folder that each test sets through
    // `ScopedInstallerIdentity`.
    std::wstring markerPath() const { return folder_.path() + L"\\Velopts.ini"; }
    DWORD attributes() const { return GetFileAttributesW(markerPath().c_str()); }
    std::wstring read(const wchar_t* section, const wchar_t* key) const {
        wchar_t value[64] = L"";
        GetPrivateProfileStringW(section, key, L"<none>", value, 64, markerPath().c_str());
        return value;
    }
    void remove() const {
        // Clears read-only first, since DeleteFileW refuses a read-only file.
        SetFileAttributesW(markerPath().c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(markerPath().c_str());
    }
    // Writes the given bytes raw, so a test controls the exact INI text. The attributes are
    // applied only after closing, so a read-only request cannot block the write. The ASSERT leaves
    // only this helper, not the test.
    void writeFile(const std::string& content, DWORD attributes) const {
        remove();
        HANDLE file = CreateFileW(markerPath().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
        CloseHandle(file);
        SetFileAttributesW(markerPath().c_str(), attributes);
    }
    TempFolder folder_;
};

// Every case removes the marker first, so each ending call must create it afresh, hidden alone and
// with Disabled=Yes, whether or not anything ended. "by name" ends the application and "by id"
// ends the tool.
TEST_F(Marker, WrittenAndHiddenOnEveryEndingCallAlsoWhenNothingEnds) {
    StandIn app(L"vlmdecora.exe");
    StandIn tool(L"lyttools.exe");
    installer::ScopedInstallerIdentity identity({folder_.text(), "vlmdecora_setup.exe"});
    struct Case { const char* what; bool (*call)(const StandIn&, const StandIn&); bool ends; };
    const Case cases[] = {
        {"by id 0", [](const StandIn&, const StandIn&) { return installer::endProcessById(0); }, false},
        {"by unknown name", [](const StandIn&, const StandIn&) { return installer::endProcessByName(Text("none.exe")); }, false},
        {"by empty name", [](const StandIn&, const StandIn&) { return installer::endProcessByName(Text()); }, false},
        {"by name", [](const StandIn&, const StandIn&) { return installer::endProcessByName(Text("vlmdecora.exe")); }, true},
        {"by id", [](const StandIn&, const StandIn& t) { return installer::endProcessById(t.id()); }, true},
        {"by unknown id", [](const StandIn&, const StandIn&) { return installer::endProcessById(0x7FFFFFF0); }, false},
    };
    for (const Case& c : cases) {
        remove();
        EXPECT_EQ(c.call(app, tool), c.ends) << c.what;
        EXPECT_EQ(attributes(), hiddenAlone_) << c.what;
        EXPECT_EQ(read(L"ysdes", L"Disabled"), L"Yes") << c.what;
    }
    EXPECT_TRUE(app.endedWithZero());
    EXPECT_TRUE(tool.endedWithZero());
}

// A second call must write into the hidden file an earlier call left behind. It turns the "No" set
// meanwhile back to "Yes" and leaves the attributes hidden alone.
TEST_F(Marker, RewrittenInTheHiddenFileOfAnEarlierCall) {
    installer::ScopedInstallerIdentity identity({folder_.text(), "setup_vlmdecora.exe"});
    installer::endProcessById(0);
    ASSERT_EQ(attributes(), hiddenAlone_);
    ASSERT_TRUE(WritePrivateProfileStringW(L"ysdes", L"Disabled", L"No", markerPath().c_str()));
    installer::endProcessByName(Text("none.exe"));
    EXPECT_EQ(read(L"ysdes", L"Disabled"), L"Yes");
    EXPECT_EQ(attributes(), hiddenAlone_);
}

TEST_F(Marker, NotWrittenUnlessTheInstallerNameHoldsTheApplicationNameInTheSameCase) {
    StandIn app(L"vlmdecora.exe");
    // Neither a different case nor a near name such as "vlmdecor_setup.exe" writes the marker,
    // since the application name must appear in the installer name in the same case.
    for (const char* name : {"Vlmdecora_setup.exe", "VLMDECORA_SETUP.EXE", "setup.exe", "vlmdecor_setup.exe"}) {
        installer::ScopedInstallerIdentity identity({folder_.text(), name});
        installer::endProcessById(0);
        installer::endProcessByName(Text("none.exe"));
        EXPECT_EQ(attributes(), INVALID_FILE_ATTRIBUTES) << name;
    }
    installer::ScopedInstallerIdentity identity({folder_.text(), "Vlmdecora_setup.exe"});
    EXPECT_TRUE(installer::endProcessByName(Text("vlmdecora.exe")));  // the ending itself still runs
    EXPECT_TRUE(app.endedWithZero());
    EXPECT_EQ(attributes(), INVALID_FILE_ATTRIBUTES);
}

TEST_F(Marker, AnExistingFileKeepsItsOtherEntriesAndEndsUpHiddenAlone) {
    installer::ScopedInstallerIdentity identity({folder_.text(), "vlmdecora_setup.exe"});
    const std::string content = "[general]\r\nlanguage=zh\r\n[ysdes]\r\nDisabled=No\r\nOther=1\r\n";
    // Archive and system bits must be replaced by hidden alone, and every other section and key
    // must survive the update.
    writeFile(content, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_SYSTEM);
    installer::endProcessById(0);
    EXPECT_EQ(attributes(), hiddenAlone_);
    EXPECT_EQ(read(L"ysdes", L"Disabled"), L"Yes");
    EXPECT_EQ(read(L"ysdes", L"Other"), L"1");
    EXPECT_EQ(read(L"general", L"language"), L"zh");

    // A read-only file cannot take the value, but still ends up hidden alone and unchanged.
    writeFile(content, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
    installer::endProcessByName(Text("none.exe"));
    EXPECT_EQ(attributes(), hiddenAlone_);
    EXPECT_EQ(read(L"ysdes", L"Other"), L"1");
    EXPECT_EQ(read(L"general", L"language"), L"zh");
}

TEST_F(Marker, AFolderThatCannotTakeTheFileDoesNotStopTheEnding) {
    StandIn app(L"lyttools.exe");
    // A missing folder cannot take the marker, yet the process is still ended and the call reports
    // success.
    installer::ScopedInstallerIdentity identity({folder_.text() + "\\missing", "vlmdecora_setup.exe"});
    EXPECT_TRUE(installer::endProcessById(app.id()));
    EXPECT_TRUE(app.endedWithZero());
}

// ---- The folder chooser's seam ----

TEST(FolderDialogSeam, AnswersInPlaceOfTheDialogAndIsRestored) {
    std::vector<Text> prompts;
    {
        // Hooks nest: the innermost answers in place of the dialog, and leaving its scope restores
        // the one before it. Recording the prompts shows which hook answered and with what text.
        rt::ScopedFolderDialogHook outer([&](const Text& prompt) {
            prompts.push_back("outer:" + prompt);
            return Text("D:\\");
        });
        {
            rt::ScopedFolderDialogHook inner([&](const Text& prompt) {
                prompts.push_back(prompt);
                return Text("D:\\Apps");
            });
            EXPECT_EQ(rt::ChooseFolder(installer::kFolderPrompt), "D:\\Apps");
        }
        EXPECT_EQ(rt::ChooseFolder("x"), "D:\\");
    }
    ASSERT_EQ(prompts.size(), 2u);
    // The prompt handed to the hook is the installer's prompt text, unchanged.
    EXPECT_EQ(prompts[0], Text("请选择Decorelle安装目录"));
    EXPECT_EQ(prompts[1], "outer:x");
}

// ---- The system's folder chooser, answered the way a user would ----

// A visible top-level window of this thread, standing in for the installer window.
class OwnerWindow {
public:
    // A visible, active popup of this thread. Its handle lets the answerer check that the window
    // is disabled while the dialog is open.
    OwnerWindow() {
        window_ = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 10, 10, 200, 100, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
        SetActiveWindow(window_);
    }
    ~OwnerWindow() { DestroyWindow(window_); }
    OwnerWindow(const OwnerWindow&) = delete;
    OwnerWindow& operator=(const OwnerWindow&) = delete;
    HWND get() const { return window_; }

private:
    HWND window_;
};

TEST(FolderDialog, CancelGivesNothingAndTheOwnerIsDisabledOnlyMeanwhile) {
    OwnerWindow owner;
    const Text prompt = installer::kFolderPrompt;
    // The answerer is told this thread, the owner window, the expected prompt and an empty answer,
    // and the empty answer makes it cancel. `join` waits for it after `ChooseFolder` has returned.
    testing_support::DialogAnswerer answerer(GetCurrentThreadId(), owner.get(), rt::Wide(prompt), L"");
    EXPECT_EQ(rt::ChooseFolder(prompt), "");
    answerer.join();
    EXPECT_TRUE(answerer.sawDialog());
    EXPECT_TRUE(answerer.ownerWasDisabled());
    // The owner must be enabled again once the dialog is gone.
    EXPECT_TRUE(IsWindowEnabled(owner.get()));
}

TEST(FolderDialog, ATypedFolderIsChosen) {
    OwnerWindow owner;
    TempFolder folder;
    // A folder with a non-ASCII name shows that the chosen path survives the round trip to the
    // narrow text `ChooseFolder` returns.
    const std::wstring chosen = folder.path() + L"\\目录";
    CreateDirectoryW(chosen.c_str(), nullptr);
    testing_support::DialogAnswerer answerer(GetCurrentThreadId(), owner.get(), L"pick", chosen);
    EXPECT_EQ(rt::ChooseFolder("pick"), rt::Narrow(chosen));
    answerer.join();
    EXPECT_TRUE(answerer.sawDialog());
    EXPECT_TRUE(IsWindowEnabled(owner.get()));
}

}  // namespace
