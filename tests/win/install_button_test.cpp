// The install button under Wine, clicked through real mouse messages: an earlier installation
// removed with its record, the folders made, stale files and a killed run's leftovers cleared
// (only the product's own files in a folder that is not the product's, or that a link leads
// to), then the installation; the error box for folders that cannot take it, also when the box
// changes meanwhile; clicks during the handler; the window closed during the clean-up. Before
// anything earlier is removed: a folder too deep for the installation's paths, or one whose
// folders would be made elsewhere or under another name, gets the box, and a drive without room
// for the installation (a small drive mapped for the run) ends the run the way a failed archive
// write does.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../common/folder_of_length.h"
#include "installer/globals.h"
#include "installer/install_limits.h"
#include "platform/archive.h"
#include "platform/files.h"
#include "platform/kit/window_api.h"
#include "platform/payload.h"
#include "platform/registry_commands.h"
#include "platform/runtime.h"
#include "platform/shell.h"
#include "support/host_link.h"
#include "support/install_env.h"
#include "support/link_reader.h"

namespace {

using namespace installtest;
using kit::Role;

const rt::Text kInstall = "按钮EX_安装按钮";
const rt::Text kFinish = "按钮EX_立即体验";
const rt::Text kErrorText = "所写目录格式错误，请重新选择目录!";
const rt::Text kRecordItem = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\velassist\\";

// The clean-up batches in the temporary folder.
std::set<std::string> BatchFiles() {
    std::set<std::string> names;
    for (const std::string& name : FileNames(rt::GetSpecialFolder(11)))
        if (name.size() > 10 && name.compare(name.size() - 10, 10, "_Speed.bat") == 0) names.insert(name);
    return names;
}

std::vector<std::string> MemberNames(rt::Payload which) {
    std::vector<std::string> names;
    for (const zip::Entry& entry : Entries(which)) names.push_back(entry.name);
    return names;
}

// Puts both payloads down in `folder` as an installation would.
void PlaceInstallation(const rt::Text& folder, const rt::Text& scratchFile) {
    for (const auto& [which, target] : {std::pair{rt::Payload::Application, folder},
                                        std::pair{rt::Payload::Companion, folder + "\\piugins"}}) {
        const rt::EmbeddedBytes archive = rt::GetPayloadArchive(which);
        ASSERT_TRUE(rt::WriteBytesToFile(scratchFile, archive.data, archive.size));
        ASSERT_EQ(rt::ExtractArchive("ZIP压缩1", scratchFile, target), 1);
    }
    rt::RemoveFile(scratchFile);
}

void WriteRecord(const rt::Text& earlierFolder) {
    ASSERT_TRUE(rt::WriteRegistryValue(3, kRecordItem + "lujing", earlierFolder));
    ASSERT_TRUE(rt::WriteRegistryValue(3, kRecordItem + "chushihua", "no"));
    ASSERT_TRUE(rt::WriteRegistryValue(3, kRecordItem + "Extra", "gone with the key"));
}

// Files of other programs in a folder: one of each stale-file pattern, and another.
const char* const kOthersFiles[] = {"other.exe", "other.fne", "other.epk", "other.dll",
                                    "other.zip", "other.fnr", "notes.txt"};

void PlantOthersFiles(const rt::Text& folder) {
    MakeDir(folder);
    for (const char* name : kOthersFiles) MakeFile(folder + "\\" + name, "foreign");
}

void ExpectOthersFiles(const rt::Text& folder) {
    for (const char* name : kOthersFiles) EXPECT_EQ(ReadWhole(folder + "\\" + name), "foreign") << folder << "\\" << name;
}

// The process's current folder, for the scope: relative folders are made below it.
class CurrentFolderScope {
public:
    explicit CurrentFolderScope(const rt::Text& folder) {
        wchar_t previous[MAX_PATH + 1] = {};
        GetCurrentDirectoryW(MAX_PATH, previous);
        previous_ = previous;
        SetCurrentDirectoryW(rt::Wide(folder).c_str());
    }
    ~CurrentFolderScope() { SetCurrentDirectoryW(previous_.c_str()); }
    CurrentFolderScope(const CurrentFolderScope&) = delete;
    CurrentFolderScope& operator=(const CurrentFolderScope&) = delete;

private:
    std::wstring previous_;
};

// An installation that ends the program here (its failure road) would end the test program with
// code 0, as if every test had passed: such an end fails instead.
void FailOnProgramEnd() {
    std::fprintf(stderr, "FAILED: the program was ended during a test\n");
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
}

class InstallButton : public testing::Test {
protected:
    void SetUp() override {
        rt::RegisterExitRoutine(FailOnProgramEnd);
        EnsureRegistryAccess();
        testsupport::DeleteTree(HKEY_CURRENT_USER, kRecordKey);
        batchesBefore_ = BatchFiles();
    }
    void TearDown() override {
        ForgetInstallation();
        const rt::Text temp = rt::GetSpecialFolder(11);
        for (const std::string& name : NewBatches()) DeleteFileW(rt::Wide(temp + name).c_str());
    }

    std::vector<std::string> NewBatches() const {
        std::vector<std::string> added;
        for (const std::string& name : BatchFiles())
            if (!batchesBefore_.count(name)) added.push_back(name);
        return added;
    }

    // Clicks the install button and lets the handler run to its end.
    void Click() {
        PostClick(kInstall);
        rt::ProcessEvents();
    }

    void ExpectInstalledIn(const rt::Text& folder) {
        ExpectExtracted(rt::Payload::Application, folder);
        ExpectExtracted(rt::Payload::Companion, folder + "\\piugins");
        EXPECT_FALSE(Exists(folder + "\\velcore.zip"));
        EXPECT_FALSE(Exists(folder + "\\piugins.zip"));
        EXPECT_EQ(kit::ReadUnitProperty(kInstall, Role::Visible), 0);
        EXPECT_EQ(kit::ReadUnitProperty(kInstall, Role::Disabled), 1);
        EXPECT_EQ(kit::ReadUnitProperty(kFinish, Role::Visible), 1);
        JoinWorker();
        const auto values = testsupport::ReadAllValues(HKEY_CURRENT_USER, kRecordKey);
        EXPECT_EQ(values.size(), 9u) << "the earlier record's key was deleted, Extra with it";
        EXPECT_EQ(values.count(L"Extra"), 0u);
        const auto lujing = testsupport::ReadRawValue(HKEY_CURRENT_USER, kRecordKey, L"lujing");
        ASSERT_TRUE(lujing.found);
        EXPECT_EQ(lujing.data, testsupport::StoredText(folder + "\\"))
            << rt::Narrow(std::wstring(reinterpret_cast<const wchar_t*>(lujing.data.data()), lujing.data.size() / 2));
    }

    // An earlier installation of one file, recorded as the uninstall record does; its folder.
    rt::Text RecordEarlierInstallation() {
        const rt::Text earlier = scratch_ / "old\\velcore26.5";
        MakeDir(scratch_ / "old");
        MakeDir(earlier);
        MakeFile(earlier + "\\vlmlaunch.exe", "earlier");
        WriteRecord(earlier + "\\");
        return earlier;
    }

    // The click got the box before anything was touched: the button still enabled, the earlier
    // installation in `earlier` and its whole record in place, no batch, no data folder, no
    // shortcut.
    void ExpectRefusedBeforeAnythingIsTouched(const rt::Text& earlier) {
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0], kErrorText);
        EXPECT_EQ(kit::ReadUnitProperty(kInstall, Role::Disabled), 0);
        EXPECT_EQ(ReadWhole(earlier + "\\vlmlaunch.exe"), "earlier");
        EXPECT_TRUE(testsupport::ReadRawValue(HKEY_CURRENT_USER, kRecordKey, L"Extra").found);
        EXPECT_TRUE(NewBatches().empty());
        EXPECT_FALSE(Exists(user_.appData() + "\\vlmdata"));
        EXPECT_FALSE(Exists(user_.startMenu() + "\\Velmora"));
        EXPECT_TRUE(FileNames(user_.desktop()).empty());
    }

    Scratch scratch_{"install-button"};
    UserFolders user_{scratch_.root()};
    std::set<std::string> batchesBefore_;
    std::vector<rt::Text> boxes_;
    std::vector<unsigned> boxFlags_;
    rt::ScopedMessageBoxHook hook_{[this](const rt::Text& text, const rt::Text&, unsigned flags) {
        boxes_.push_back(text);
        boxFlags_.push_back(flags);
        return IDOK;
    }};
};

TEST_F(InstallButton, ReplacesTheEarlierInstallationAndClearsStaleFiles) {
    const rt::Text earlier = scratch_ / "old\\velcore26.5";
    MakeDir(scratch_ / "old");
    MakeDir(earlier);
    PlaceInstallation(earlier, scratch_ / "payload.zip");
    MakeFile(earlier + "\\settings.cfg", "the product's own folder goes whole");
    WriteRecord(earlier + "\\");
    // The target holds stale files of every pattern (read-only ones too) and others that stay.
    const rt::Text target = scratch_ / "target\\velcore26.5";
    MakeDir(scratch_ / "target");
    MakeDir(target);
    MakeDir(target + "\\deeper");
    MakeDir(target + "\\piugins");
    MakeDir(target + "\\piugins\\deep");
    const char* stale[] = {"stale.exe", "stale.fne", "stale.epk", "stale.dll", "stale.zip", "stale.fnr"};
    for (const char* name : stale) {
        MakeFile(target + "\\" + name, "stale", std::string(name) == "stale.exe");
        MakeFile(target + "\\piugins\\" + name, "stale", std::string(name) == "stale.dll");
    }
    // What a killed extraction leaves, at any depth, and names that only look like it; one
    // beyond a link stays where it is.
    const char* leftovers[] = {".zip-part-4242-0", "piugins\\.zip-part-77-12", "deeper\\.zip-part-3-4",
                               "piugins\\deep\\.zip-part-8-9"};
    for (const char* name : leftovers) MakeFile(target + "\\" + name, "partial", true);
    const char* kept[] = {"keep.txt", "deeper\\x.exe", "piugins\\keep.ini", "piugins\\deep\\y.dll",
                          ".zip-part-1", "piugins\\zip-part-1-2"};
    for (const char* name : kept) MakeFile(target + "\\" + name, "kept");
    const rt::Text elsewhere = scratch_ / "elsewhere";
    MakeDir(elsewhere);
    MakeFile(elsewhere + "\\.zip-part-5-6", "not ours to clear");
    const testing_support::HostLink linkedDeeper(target + "\\deeper\\linked", elsewhere);
    ASSERT_FALSE(Exists(user_.appData() + "\\vlmdata"));

    LoadWindow(target);  // typed without a trailing backslash
    Click();

    EXPECT_TRUE(boxes_.empty());
    EXPECT_FALSE(Exists(earlier));
    EXPECT_EQ(NewBatches().size(), 1u) << "the earlier folder goes through the batch first";
    ASSERT_TRUE(installer::InstallFolder.has_value());
    EXPECT_EQ(*installer::InstallFolder, target + "\\");
    EXPECT_EQ(kit::ReadUnitText("编辑框EX_安装路径"), target);
    EXPECT_TRUE(IsDir(user_.appData() + "\\vlmdata"));
    for (const char* name : stale) {
        EXPECT_FALSE(Exists(target + "\\" + name)) << name;
        EXPECT_FALSE(Exists(target + "\\piugins\\" + name)) << name;
    }
    for (const char* name : kept) EXPECT_EQ(ReadWhole(target + "\\" + name), "kept") << name;
    for (const char* name : leftovers) EXPECT_FALSE(Exists(target + "\\" + name)) << name;
    EXPECT_EQ(ReadWhole(elsewhere + "\\.zip-part-5-6"), "not ours to clear");
    ExpectInstalledIn(target);
    for (const char* link : {"Decorelle.lnk", "Lytterra.lnk"}) EXPECT_TRUE(Exists(user_.desktop() + "\\" + link)) << link;
    EXPECT_TRUE(Exists(user_.startMenu() + "\\Velmora\\Decorelle.lnk"));
}

TEST_F(InstallButton, FoldersNotTheProductsOwnLoseOnlyTheProductsFiles) {
    // The earlier installation went into a folder shared with other files.
    const rt::Text shared = scratch_ / "shared";
    MakeDir(shared);
    PlaceInstallation(shared, scratch_ / "payload.zip");
    const char* sharedOwn[] = {"own.exe", "notes.txt", "piugins\\own.dll"};
    for (const char* name : sharedOwn) MakeFile(shared + "\\" + name, "foreign");
    WriteRecord(shared + "\\");
    // The new one goes into a typed folder that holds other programs' files.
    const rt::Text games = scratch_ / "games";
    MakeDir(games);
    MakeDir(games + "\\piugins");
    const char* gamesOwn[] = {"foo.exe", "bar.dll", "old.zip", "x.fne", "piugins\\baz.dll", "piugins\\baz.epk"};
    for (const char* name : gamesOwn) MakeFile(games + "\\" + name, "foreign");
    MakeFile(games + "\\vlmdecora.exe", "an older copy of a member", true);
    // The installer's own leftovers: archives of a failed run, a killed extraction's parts.
    const char* leftovers[] = {"velcore.zip", "piugins.zip", ".zip-part-5-5", "piugins\\.zip-part-6-6"};
    for (const char* name : leftovers) MakeFile(games + "\\" + name, "leftover", true);

    LoadWindow(games + "\\");
    Click();

    EXPECT_TRUE(boxes_.empty());
    EXPECT_TRUE(NewBatches().empty()) << "no batch for a folder that is not the product's own";
    for (const char* name : sharedOwn) EXPECT_EQ(ReadWhole(shared + "\\" + name), "foreign") << name;
    for (const std::string& name : MemberNames(rt::Payload::Application))
        EXPECT_FALSE(Exists(shared + "\\" + name)) << name;
    for (const std::string& name : MemberNames(rt::Payload::Companion))
        EXPECT_FALSE(Exists(shared + "\\piugins\\" + name)) << name;
    for (const char* name : gamesOwn) EXPECT_EQ(ReadWhole(games + "\\" + name), "foreign") << name;
    for (const char* name : leftovers) EXPECT_FALSE(Exists(games + "\\" + name)) << name;
    ExpectInstalledIn(games);
}

// However the record spells the earlier folder (plainly in a folder no batch can name, with a
// "." after it, by its short name), and whatever it holds (names outside the code page, paths far
// beyond MAX_PATH), it goes whole; and stale files go from a target typed with a "." after it.
TEST_F(InstallButton, EarlierFolderGoesWholeInAnySpellingWithAnyNamesAtAnyDepth) {
    struct Row {
        const char* what;
        const char* parent;
        std::function<rt::Text(const rt::Text& earlier)> spelling;
    } rows[] = {
        {"plain, in a folder no batch can name", "p%q", [](const rt::Text& earlier) { return earlier + "\\"; }},
        {"with a dot after it", "dotted", [](const rt::Text& earlier) { return earlier + "\\.\\"; }},
        {"by its short name", "short",
         [](const rt::Text& earlier) {
             wchar_t shortName[MAX_PATH] = {};
             GetShortPathNameW(rt::Wide(earlier).c_str(), shortName, MAX_PATH);
             EXPECT_NE(std::wstring(shortName).find(L'~'), std::wstring::npos) << "no short name";
             return rt::Narrow(shortName);
         }},
    };
    int made = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const rt::Text earlier = scratch_ / (std::string(row.parent) + "\\velcore26.5");
        MakeDir(scratch_ / row.parent);
        MakeDir(earlier);
        PlaceInstallation(earlier, scratch_ / "payload.zip");
        testing_support::PlantWideAndDeepNames(rt::Wide(earlier));
        WriteRecord(row.spelling(earlier));
        const rt::Text target = scratch_ / ("new" + std::to_string(++made) + "\\velcore26.5");
        MakeDir(scratch_ / ("new" + std::to_string(made)));
        MakeDir(target);
        for (const char* name : {"stale.exe", "stale.zip"}) MakeFile(target + "\\" + name);
        boxes_.clear();
        LoadWindow(target + "\\.");
        Click();

        EXPECT_TRUE(boxes_.empty());
        EXPECT_TRUE(NewBatches().empty()) << "no batch for a folder beyond the batch's reach";
        EXPECT_FALSE(Exists(earlier));
        for (const char* name : {"stale.exe", "stale.zip"}) EXPECT_FALSE(Exists(target + "\\" + name)) << name;
        ExpectInstalledIn(target + "\\.");
        ForgetInstallation();
    }
}

// A junction or link never makes a folder the product's own: one that is a link, or whose
// companion folder is one, loses only the product's files and is never removed through a batch.
// So also when the link leads to a folder of the same name (an installation moved elsewhere and
// linked back, with other files beside it), and the record and the box end in a backslash.
TEST_F(InstallButton, LinkedFoldersAreTreatedAsForeign) {
    struct Row {
        const char* what;
        bool earlierIsTheLink;  // else its companion folder is, and the target is the link
        bool sameNames;         // the links lead to folders named like them
    } rows[] = {
        {"earlier folder linked, target's companion folder linked", true, false},
        {"earlier folder's companion folder linked, target linked", false, false},
        {"same names: earlier folder linked, target's companion folder linked", true, true},
        {"same names: earlier folder's companion folder linked, target linked", false, true},
    };
    int made = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const rt::Text base = scratch_ / ("linked" + std::to_string(++made));
        const rt::Text earlier = base + "\\old\\velcore26.5", target = base + "\\new\\velcore26.5";
        // Each link's target: named like the link, in a folder of its own, or "others"/"more".
        const auto linkTarget = [&](const char* usual, const char* linkName) {
            return row.sameNames ? base + "\\" + usual + "\\" + linkName : base + "\\" + usual;
        };
        const rt::Text others = linkTarget("others", row.earlierIsTheLink ? "velcore26.5" : "piugins");
        const rt::Text moreOthers = linkTarget("more", row.earlierIsTheLink ? "piugins" : "velcore26.5");
        for (const rt::Text& folder : {base, base + "\\old", base + "\\new", base + "\\others", base + "\\more"})
            MakeDir(folder);
        PlantOthersFiles(others);
        PlantOthersFiles(moreOthers);
        // The linked install folder's own companion folder holds other files too: it is no more
        // the product's than the folder it lies in.
        const rt::Text linkedCompanion = (row.earlierIsTheLink ? others : moreOthers) + "\\piugins";
        PlantOthersFiles(linkedCompanion);
        std::unique_ptr<testing_support::HostLink> earlierLink, targetLink;
        if (row.earlierIsTheLink) {
            earlierLink = std::make_unique<testing_support::HostLink>(earlier, others);
            MakeDir(target);
            targetLink = std::make_unique<testing_support::HostLink>(target + "\\piugins", moreOthers);
        } else {
            MakeDir(earlier);
            earlierLink = std::make_unique<testing_support::HostLink>(earlier + "\\piugins", others);
            targetLink = std::make_unique<testing_support::HostLink>(target, moreOthers);
        }
        WriteRecord(earlier + "\\");
        boxes_.clear();
        LoadWindow(target + "\\");
        Click();

        EXPECT_TRUE(boxes_.empty());
        EXPECT_TRUE(NewBatches().empty()) << "no batch for a linked folder";
        ExpectOthersFiles(others);
        ExpectOthersFiles(moreOthers);
        ExpectOthersFiles(linkedCompanion);
        ExpectInstalledIn(target);
        ForgetInstallation();
    }
}

// Host links to other programs' files in the product's own folder and in its companion folder,
// under names a stale pattern matches, a payload member's, an archive file's and another: on
// both roads (the record's folder installed again, a typed folder that already holds them)
// nothing a link leads to is touched, stale files still go, and the installation is complete:
// its files, its record and its shortcuts.
TEST_F(InstallButton, WhatFileLinksInTheProductsFolderLeadToIsNeverTouched) {
    const char* const linkNames[] = {"flink.exe",  "vlmupdate.exe",      "velcore.zip",           "piugins.zip",
                                     "flink.txt", "piugins\\plink.dll", "piugins\\inlyttools.exe"};
    const char* const stale[] = {"stale.dll", "piugins\\stale.epk"};
    const struct {
        const char* what;
        bool recorded;
    } rows[] = {{"the record's folder, installed again", true}, {"a typed folder that holds them", false}};
    int made = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const rt::Text base = scratch_ / ("filelinks" + std::to_string(++made));
        const rt::Text target = base + "\\velcore26.5", others = base + "\\others";
        for (const rt::Text& folder : {base, target, target + "\\piugins", others}) MakeDir(folder);
        if (row.recorded) {
            PlaceInstallation(target, base + "\\payload.zip");
            WriteRecord(target + "\\");
        }
        const auto behind = [&](std::string name) {
            std::replace(name.begin(), name.end(), '\\', '-');
            return others + "\\" + name;
        };
        std::vector<std::unique_ptr<testing_support::HostLink>> links;
        for (const char* name : linkNames) {
            MakeFile(behind(name), std::string("foreign ") + name);
            DeleteFileW(rt::Wide(target + "\\" + name).c_str());  // the earlier installation's file of that name
            links.push_back(std::make_unique<testing_support::HostLink>(target + "\\" + name, behind(name)));
        }
        for (const char* name : stale) MakeFile(target + "\\" + name, "stale", true);
        boxes_.clear();
        LoadWindow(target);
        Click();

        EXPECT_TRUE(boxes_.empty());
        EXPECT_TRUE(NewBatches().empty()) << "no batch for a folder holding a link";
        for (const char* name : linkNames) EXPECT_EQ(ReadWhole(behind(name)), std::string("foreign ") + name) << name;
        for (const char* name : stale) EXPECT_FALSE(Exists(target + "\\" + name)) << name;
        ExpectInstalledIn(target);
        for (const char* link : {"Decorelle.lnk", "Lytterra.lnk"})
            EXPECT_TRUE(Exists(user_.desktop() + "\\" + link)) << link;
        EXPECT_TRUE(Exists(user_.startMenu() + "\\Velmora\\Decorelle.lnk"));
        ForgetInstallation();
        links.clear();
    }
}

// What another program tries at the first pump after the judgment of the product's own folder,
// when a host could put a link in the folder's place: the rename is asked for from a window of
// this thread that the handler's pump serves.
struct RenameTry {
    rt::Text folder, linkTarget;
    DWORD error = ~DWORD{0};  // 0 when the rename was done
    std::unique_ptr<testing_support::HostLink> link;
};
RenameTry* g_renameTry = nullptr;

LRESULT CALLBACK RenameTryProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_APP || !g_renameTry) return DefWindowProcW(window, message, wParam, lParam);
    RenameTry& attempt = *g_renameTry;
    attempt.error = MoveFileExW(rt::Wide(attempt.folder).c_str(), rt::Wide(attempt.folder + ".moved").c_str(), 0)
                        ? 0
                        : GetLastError();
    if (attempt.error == 0) attempt.link = std::make_unique<testing_support::HostLink>(attempt.folder, attempt.linkTarget);
    return 0;
}

// The product's own folder is held while the clean-up works in it: renaming it is refused
// (another program's sharing violation), and nothing where a link in its place would lead is
// touched.
TEST_F(InstallButton, TheProductsFolderCannotBeRenamedWhileTheCleanUpWorksInIt) {
    const rt::Text target = scratch_ / "held\\velcore26.5", victim = scratch_ / "victim";
    MakeDir(scratch_ / "held");
    MakeDir(target);
    PlantOthersFiles(victim);
    RenameTry attempt{target, victim};
    g_renameTry = &attempt;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = RenameTryProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"DecorelleRenameTry";
    RegisterClassW(&windowClass);
    HWND asker = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 windowClass.hInstance, nullptr);
    ASSERT_NE(asker, nullptr);
    LoadWindow(target);
    PostClick(kInstall);
    PostMessageW(asker, WM_APP, 0, 0);  // dispatched by the clean-up's first pump
    rt::ProcessEvents();

    EXPECT_EQ(attempt.error, DWORD{ERROR_SHARING_VIOLATION});
    ExpectOthersFiles(victim);
    EXPECT_TRUE(boxes_.empty());
    ExpectInstalledIn(target);
    ForgetInstallation();
    DestroyWindow(asker);
    g_renameTry = nullptr;
}

// Folders the installation cannot go into: the box, the button still enabled, nothing
// installed, and nothing of another program lost.
TEST_F(InstallButton, FolderThatCannotTakeTheInstallationShowsTheBox) {
    const rt::Text profile = [] {
        wchar_t buffer[MAX_PATH] = {};
        GetEnvironmentVariableW(L"USERPROFILE", buffer, MAX_PATH);
        return rt::Narrow(buffer);
    }();
    struct Row {
        const char* what;
        rt::Text typed;
        rt::Text plantIn;  // a folder to hold a file of another program; empty: none
    } rows[] = {
        {"empty", "", ""},
        {"cannot be created", scratch_ / "bad<name>\\velcore26.5\\", ""},
        {"drive root", "C:\\", "C:\\"},
        {"windows", "C:\\windows\\", "C:\\windows\\"},
        {"profile", profile + "\\", profile + "\\"},
        {"desktop", rt::GetSpecialFolder(3), rt::GetSpecialFolder(3)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const rt::Text planted = row.plantIn + "DecorelleGuard.exe";
        const rt::Text plantedPart = row.plantIn + ".zip-part-9-9";  // no leftover of ours there
        if (!row.plantIn.empty()) {
            MakeFile(planted, "foreign");
            MakeFile(plantedPart, "foreign");
        }
        boxes_.clear();
        boxFlags_.clear();
        ForceRemove(user_.appData() + "\\vlmdata");
        LoadWindow(row.typed);
        Click();
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0], kErrorText);
        EXPECT_EQ(boxFlags_[0], 16u | rt::kBoxTaskModal);
        EXPECT_EQ(kit::ReadUnitProperty(kInstall, Role::Disabled), 0);
        EXPECT_EQ(kit::ReadUnitProperty(kInstall, Role::Visible), 1);
        EXPECT_EQ(kit::ReadUnitProperty(kFinish, Role::Visible), 0);
        EXPECT_EQ(kit::ReadUnitProperty("进度条EX1", Role::Progress), 0);
        EXPECT_TRUE(IsDir(user_.appData() + "\\vlmdata")) << "the data folder is made at every click";
        EXPECT_EQ(installer::WorkerThreadHandle, nullptr);
        if (!row.plantIn.empty()) {
            EXPECT_EQ(ReadWhole(planted), "foreign");
            EXPECT_EQ(ReadWhole(plantedPart), "foreign");
            EXPECT_FALSE(Exists(row.plantIn + "vlmlaunch.exe"));
            ForceRemove(planted);
            ForceRemove(plantedPart);
        }
    }
    EXPECT_FALSE(Exists(scratch_ / "bad<name>"));
}

// The box's text is changed while the clean-up runs, from a folder that cannot take the
// installation to one that could: InstallFolder, where the files would go, still fails the test.
TEST_F(InstallButton, FinalTestChecksWhereTheFilesWouldGoAsWellAsTheBox) {
    const rt::Text good = scratch_ / "velcore26.5";
    MakeDir(good);
    LoadWindow(user_.desktop() + "\\");
    PostClick(kInstall);
    // Typed by the user; dispatched by the first pump of the clean-up.
    HWND edit = FindWindowExW(Window(), nullptr, L"Edit", nullptr);
    ASSERT_NE(edit, nullptr);
    PostMessageW(edit, EM_SETSEL, 0, -1);
    for (const wchar_t ch : rt::Wide(good)) PostMessageW(edit, WM_CHAR, ch, 0);
    rt::ProcessEvents();

    EXPECT_EQ(kit::ReadUnitText("编辑框EX_安装路径"), good);
    ASSERT_TRUE(installer::InstallFolder.has_value());
    EXPECT_EQ(*installer::InstallFolder, user_.desktop() + "\\");
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], kErrorText);
    EXPECT_EQ(kit::ReadUnitProperty(kInstall, Role::Disabled), 0);
    EXPECT_FALSE(Exists(user_.desktop() + "\\vlmlaunch.exe"));
    EXPECT_FALSE(Exists(good + "\\vlmlaunch.exe"));
}

TEST_F(InstallButton, ClickDuringTheHandlerIsIgnoredAndASecondClickFindsNoRecord) {
    const rt::Text earlier = scratch_ / "old\\velcore26.5";
    MakeDir(scratch_ / "old");
    MakeDir(earlier);
    MakeFile(earlier + "\\vlmlaunch.exe", "earlier");
    WriteRecord(earlier + "\\");
    LoadWindow("");
    // Two clicks queued: the second arrives while the first is clearing stale files.
    PostClick(kInstall);
    PostClick(kInstall);
    rt::ProcessEvents();
    EXPECT_EQ(boxes_.size(), 1u);
    EXPECT_FALSE(Exists(earlier));
    EXPECT_FALSE(testsupport::KeyExists(HKEY_CURRENT_USER, kRecordKey));
    EXPECT_EQ(NewBatches().size(), 1u);

    // The next click runs every step again; without a record nothing earlier is touched.
    MakeDir(earlier);
    MakeFile(earlier + "\\vlmlaunch.exe", "not recorded");
    Click();
    EXPECT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(ReadWhole(earlier + "\\vlmlaunch.exe"), "not recorded");
    EXPECT_EQ(NewBatches().size(), 1u);
    EXPECT_EQ(kit::ReadUnitProperty(kInstall, Role::Disabled), 0);
}

TEST_F(InstallButton, WindowClosedDuringTheCleanUpInstallsNothing) {
    const rt::Text target = scratch_ / "velcore26.5";
    MakeDir(target);
    MakeFile(target + "\\stale.dll");
    LoadWindow(target + "\\");
    PostClick(kInstall);
    PostClose();
    rt::ProcessEvents();
    EXPECT_FALSE(kit::WindowExists());
    EXPECT_TRUE(boxes_.empty());
    EXPECT_FALSE(Exists(target + "\\stale.dll"));
    EXPECT_FALSE(Exists(target + "\\vlmlaunch.exe"));
    EXPECT_FALSE(Exists(target + "\\velcore.zip"));
    EXPECT_EQ(installer::WorkerThreadHandle, nullptr);
}

// The longest folder that keeps every path of the installation within MAX_PATH installs, and all
// five shortcuts lead to their targets; one character more gets the folder box before the
// earlier installation, its record or anything else is touched.
TEST_F(InstallButton, LongestFolderInstallsAndOneCharacterMoreGetsTheBox) {
    // The longest path under the install folder, from the archives themselves.
    std::size_t longest = std::strlen("piugins\\inlyttools.exe");
    for (const std::string& name : MemberNames(rt::Payload::Application)) longest = std::max(longest, name.size());
    for (const std::string& name : MemberNames(rt::Payload::Companion))
        longest = std::max(longest, std::strlen("piugins\\") + name.size());
    // The folder, the "\" before that path, the path and the NUL fill MAX_PATH.
    const std::size_t longestFolder = MAX_PATH - 1 - longest - 1;
    struct Row {
        const char* what;
        std::size_t characters;
        bool installs;
    } rows[] = {
        {"one character more", longestFolder + 1, false},
        {"longest", longestFolder, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const rt::Text earlier = RecordEarlierInstallation();
        const rt::Text folder = pathtest::FolderOfLength(scratch_.root(), row.characters);
        ASSERT_EQ(folder.size(), row.characters);
        boxes_.clear();
        ForceRemove(user_.appData() + "\\vlmdata");
        LoadWindow(folder + "\\");
        Click();
        if (!row.installs) {
            ExpectRefusedBeforeAnythingIsTouched(earlier);
            EXPECT_FALSE(Exists(folder));
            continue;
        }
        EXPECT_TRUE(boxes_.empty());
        EXPECT_FALSE(Exists(earlier));
        ExpectInstalledIn(folder);
        for (const auto& [file, target] : ShortcutFiles(user_)) {
            testsupport::LinkFields fields;
            ASSERT_TRUE(testsupport::ReadLink(file, &fields)) << file;
            EXPECT_TRUE(testsupport::SameTarget(fields.path, folder + "\\" + target))
                << file << " leads to " << rt::Narrow(fields.path);
        }
    }
}

// Folders whose folders the system would make elsewhere or under another name than the final
// test looks for get the box before any folder along them is made and before the earlier
// installation, its record or anything else is touched: trailing dots or blanks are dropped from
// a folder's name when it is made but not when a path leads through it, and a relative folder
// would be made below the current one.
TEST_F(InstallButton, FolderMadeElsewhereOrUnderAnotherNameGetsTheBoxBeforeAnythingIsMade) {
    struct Row {
        const char* what;
        const char* typed;  // below the row's own folder, or relative to it as the current one
        bool relative;
    } rows[] = {
        {"trailing dots", "tdots\\velcore26.5..", false},
        {"trailing blanks", "tsp\\velcore26.5  ", false},
        {"dot and blank ending an inner name", "tmid. \\velcore26.5", false},
        {"relative", "relative\\velcore26.5", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const rt::Text earlier = RecordEarlierInstallation();
        const rt::Text where = scratch_ / row.what;
        MakeDir(where);
        const CurrentFolderScope current(where);
        boxes_.clear();
        LoadWindow(row.relative ? rt::Text(row.typed) : where + "\\" + row.typed);
        Click();
        ExpectRefusedBeforeAnythingIsTouched(earlier);
        EXPECT_TRUE(PathIsDirectoryEmptyW(rt::Wide(where).c_str())) << "a folder was made along the path";
    }
}

// ---- On a small drive ----
// A size-limited drive is mapped for the run by the CTest entry win.install_button_test.small_drive
// (tests/win/with_small_drive.sh) and named in SETUP_SMALL_DRIVE; without it these cases skip.

rt::Text SmallDrive() {
    wchar_t drive[8] = {};
    const DWORD length = GetEnvironmentVariableW(L"SETUP_SMALL_DRIVE", drive, 8);
    return length > 0 && length < 8 ? rt::Narrow(drive) : rt::Text();
}

const char kNoSmallDrive[] = "no small drive mapped (SETUP_SMALL_DRIVE): run through win.install_button_test.small_drive";

std::uint64_t FreeBytes(const rt::Text& folder) {
    ULARGE_INTEGER available{};
    EXPECT_TRUE(GetDiskFreeSpaceExW(rt::Wide(folder + "\\").c_str(), &available, nullptr, nullptr));
    return available.QuadPart;
}

// What the installation needs on the drive by the installer's own count, checked against the
// archives: at least both archive files and every entry extracted, each in whole clusters.
std::uint64_t NeededOn(const rt::Text& drive) {
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
    EXPECT_TRUE(GetDiskFreeSpaceW(rt::Wide(drive + "\\").c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters,
                                  &clusters));
    const std::uint64_t cluster = std::uint64_t{sectorsPerCluster} * bytesPerSector;
    EXPECT_EQ(cluster, 4096u) << "a tmpfs counts in pages";
    std::uint64_t footprint = 0;
    for (const rt::Payload which : {rt::Payload::Application, rt::Payload::Companion}) {
        footprint += (rt::GetPayloadArchive(which).size + cluster - 1) / cluster * cluster;
        for (const zip::Entry& entry : Entries(which)) footprint += (entry.uncompressedSize + cluster - 1) / cluster * cluster;
    }
    const std::uint64_t needed = installer::installationSpaceNeeded(cluster);
    EXPECT_GE(needed, footprint);
    EXPECT_LE(needed, footprint + 64 * cluster);
    return needed;
}

// Writes a file in `folder` until exactly `bytes` are left free on its drive.
void LeaveFree(const rt::Text& folder, std::uint64_t bytes) {
    const std::uint64_t now = FreeBytes(folder);
    ASSERT_GE(now, bytes) << "the small drive is too small for the case";
    HANDLE file = CreateFileW(rt::Wide(folder + "\\filler.bin").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const std::string zeros(1 << 20, '\0');
    for (std::uint64_t left = now - bytes; left > 0;) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::uint64_t>(left, zeros.size()));
        DWORD written = 0;
        if (!WriteFile(file, zeros.data(), chunk, &written, nullptr) || written != chunk) break;
        left -= chunk;
    }
    CloseHandle(file);
    ASSERT_EQ(FreeBytes(folder), bytes);
}

// A fresh folder on the small drive for one case.
rt::Text FreshDriveFolder(const rt::Text& drive) {
    const rt::Text root = drive + "\\DecorelleSmallDrive";
    ForceRemove(root);
    MakeDir(root);
    return root;
}

// Exactly the room the installer asks for: a first installation goes in.
TEST_F(InstallButton, SmallDriveWithJustTheRoomNeededTakesTheInstallation) {
    const rt::Text drive = SmallDrive();
    if (drive.empty()) GTEST_SKIP() << kNoSmallDrive;
    const rt::Text root = FreshDriveFolder(drive);
    const rt::Text target = root + "\\velcore26.5";
    LeaveFree(root, NeededOn(drive));
    if (HasFatalFailure()) return;
    LoadWindow(target + "\\");
    Click();
    EXPECT_TRUE(boxes_.empty());
    ExpectInstalledIn(target);
    ForceRemove(root);
}

// In a child process: clicks the install button for `target`; "returned" means the handler came
// back instead of ending the program.
void ClickInChild(const rt::Text& target) {
    ReportBoxesOnStderr();
    EnsureRegistryAccess();
    LoadWindow(target + "\\");
    PostClick(kInstall);
    rt::ProcessEvents();
    std::fprintf(stderr, "returned;");
    std::exit(7);
}

// One cluster less than the installer asks for: the failure box and code 0 at once, with the
// earlier installation on the drive, its record and its shortcuts untouched, and nothing new made.
TEST(InstallButtonSmallDrive, OneClusterShortEndsTheRunBeforeAnythingIsRemoved) {
    const rt::Text drive = SmallDrive();
    if (drive.empty()) GTEST_SKIP() << kNoSmallDrive;
    // Shared with the child, which runs this test again up to the statement and so makes the
    // same state again.
    Scratch scratch("install-small-drive", false);
    UserFolders user(scratch.root());
    struct Row {
        const char* what;
        bool earlier;
    } rows[] = {
        {"earlier installation on the drive", true},
        {"first installation", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const rt::Text root = FreshDriveFolder(drive);
        const rt::Text earlier = root + "\\old\\velcore26.5", target = root + "\\velcore26.5";
        testsupport::DeleteTree(HKEY_CURRENT_USER, kRecordKey);
        ForceRemove(user.startMenu() + "\\Velmora");
        if (row.earlier) {
            MakeDir(root + "\\old");
            MakeDir(earlier);
            PlaceInstallation(earlier, scratch / "payload.zip");
            WriteRecord(earlier + "\\");
            MakeDir(user.startMenu() + "\\Velmora");
            for (const auto& link : ShortcutFiles(user)) MakeFile(link.first, "earlier link");
        }
        const std::uint64_t cluster = 4096;
        LeaveFree(root, NeededOn(drive) - cluster);
        if (HasFatalFailure()) return;
        const std::set<std::string> batches = BatchFiles();

        EXPECT_EXIT(ClickInChild(target), testing::ExitedWithCode(0), "^box\\[failed\\|info\\|8192\\];$");

        EXPECT_EQ(BatchFiles(), batches) << "no clean-up batch ran";
        EXPECT_FALSE(Exists(target));
        EXPECT_FALSE(Exists(user.appData() + "\\vlmdata"));
        if (row.earlier) {
            ExpectExtracted(rt::Payload::Application, earlier);
            ExpectExtracted(rt::Payload::Companion, earlier + "\\piugins");
            const auto lujing = testsupport::ReadRawValue(HKEY_CURRENT_USER, kRecordKey, L"lujing");
            ASSERT_TRUE(lujing.found);
            EXPECT_EQ(lujing.data, testsupport::StoredText(earlier + "\\"));
            EXPECT_TRUE(testsupport::ReadRawValue(HKEY_CURRENT_USER, kRecordKey, L"Extra").found);
            for (const auto& link : ShortcutFiles(user))
                EXPECT_TRUE(ReadWhole(link.first) == "earlier link") << link.first << " was replaced";
        } else {
            EXPECT_FALSE(testsupport::KeyExists(HKEY_CURRENT_USER, kRecordKey));
        }
    }
    ForceRemove(drive + "\\DecorelleSmallDrive");
    testsupport::DeleteTree(HKEY_CURRENT_USER, kRecordKey);
}

}  // namespace
