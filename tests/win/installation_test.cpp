// The installation procedure for real under Wine: both payload archives written, extracted and
// removed, the record, the shortcuts, the window's end state; the boxes changed and the window
// closed while the progress runs; an archive that cannot be written or extracted.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>

#include "installer/globals.h"
#include "installer/installation.h"
#include "platform/kit/window_api.h"
#include "platform/runtime.h"
#include "support/install_env.h"
#include "support/window_pixels.h"

namespace {

using namespace installtest;
using kit::Role;

const rt::Text kInstall = "按钮EX_安装按钮";
const rt::Text kFinish = "按钮EX_立即体验";
const rt::Text kProgress = "进度条EX1";
const rt::Text kDesktopBox = "选择框EX_系统桌面";
const rt::Text kStartMenuBox = "选择框EX_开始菜单";
const rt::Text kViewerBox = "选择框EX_看图王";
const rt::Text kBrowserBox = "选择框EX_安装2345浏览器";

class Installation : public testing::Test {
protected:
    void SetUp() override {
        EnsureRegistryAccess();
        testsupport::DeleteTree(HKEY_CURRENT_USER, kRecordKey);
        MakeDir(folder_);
        installer::InstallFolder = folder_ + "\\";
    }
    void TearDown() override { ForgetInstallation(); }

    void ExpectRecordFor(const rt::Text& installFolder) {
        JoinWorker();
        const auto values = testsupport::ReadAllValues(HKEY_CURRENT_USER, kRecordKey);
        EXPECT_EQ(values.size(), 9u);
        const auto lujing = testsupport::ReadRawValue(HKEY_CURRENT_USER, kRecordKey, L"lujing");
        ASSERT_TRUE(lujing.found);
        EXPECT_EQ(lujing.data, testsupport::StoredText(installFolder));
    }
    void ExpectNoArchiveFiles() {
        EXPECT_FALSE(Exists(folder_ + "\\velcore.zip"));
        EXPECT_FALSE(Exists(folder_ + "\\piugins.zip"));
    }

    Scratch scratch_{"installation"};
    UserFolders user_{scratch_.root()};
    rt::Text folder_ = scratch_ / "velcore26.5";
};

TEST_F(Installation, InstallsBothArchivesAndSwapsTheButtons) {
    LoadWindow(folder_ + "\\");
    // Leftovers: an old archive and an old companion program are replaced.
    MakeFile(folder_ + "\\velcore.zip", "not an archive");
    MakeDir(folder_ + "\\piugins");
    MakeFile(folder_ + "\\piugins\\lyttools.exe", "old copy", true);
    // The desktop box is unticked while the progress runs: its click waits in the queue for
    // the first pumped wait.
    kit::WriteUnitProperty(kInstall, Role::Disabled, 1);
    ASSERT_EQ(kit::ReadUnitProperty(kDesktopBox, Role::Tick), 1);
    PostClick(kDesktopBox);
    const auto installRect = kit::UnitRectForTests(kInstall);
    const auto finishRect = kit::UnitRectForTests(kFinish);
    ASSERT_TRUE(installRect && finishRect);

    installer::runInstallation();

    ExpectExtracted(rt::Payload::Application, folder_);
    ExpectExtracted(rt::Payload::Companion, folder_ + "\\piugins");
    ExpectNoArchiveFiles();
    ExpectRecordFor(folder_ + "\\");
    // Start menu as ticked; no desktop links, the box having been unticked meanwhile.
    for (const char* link : {"Decorelle.lnk", "Lytterra.lnk", "卸载程序.lnk"})
        EXPECT_TRUE(Exists(user_.startMenu() + "\\Velmora\\" + link)) << link;
    EXPECT_EQ(kit::ReadUnitProperty(kDesktopBox, Role::Tick), 0);
    EXPECT_TRUE(FileNames(user_.desktop()).empty());
    // The window's end state.
    EXPECT_EQ(kit::ReadUnitProperty(kProgress, Role::Progress), 100);
    EXPECT_EQ(kit::ReadUnitProperty(kInstall, Role::Visible), 0);
    EXPECT_EQ(kit::ReadUnitProperty(kFinish, Role::Visible), 1);
    const auto finishNow = kit::UnitRectForTests(kFinish);
    ASSERT_TRUE(finishNow);
    EXPECT_EQ(finishNow->left, installRect->left);
    EXPECT_EQ(finishNow->top, finishRect->top);
    EXPECT_EQ(finishNow->top, installRect->top + 26);
    for (const rt::Text& box : {kViewerBox, kBrowserBox}) {
        EXPECT_EQ(kit::ReadUnitProperty(box, Role::Visible), 1) << box;
        EXPECT_EQ(kit::ReadUnitProperty(box, Role::Tick), 0) << box;
    }
    // What the changed parts' paints left on the screen is what a full paint draws.
    EXPECT_EQ(testsupport::ShownDiffersFromFullPaint(), "");
}

TEST_F(Installation, WindowClosedDuringTheProgressStillInstallsWithTheLastTicks) {
    LoadWindow(folder_ + "\\");
    kit::WriteUnitProperty(kInstall, Role::Disabled, 1);
    // The Start-menu box is unticked, then the window is closed, both during the first wait.
    PostClick(kStartMenuBox);
    PostClose();

    installer::runInstallation();

    EXPECT_FALSE(kit::WindowExists());
    ExpectExtracted(rt::Payload::Application, folder_);
    ExpectExtracted(rt::Payload::Companion, folder_ + "\\piugins");
    ExpectNoArchiveFiles();
    ExpectRecordFor(folder_ + "\\");
    EXPECT_FALSE(Exists(user_.startMenu() + "\\Velmora"));
    for (const char* link : {"Decorelle.lnk", "Lytterra.lnk"})
        EXPECT_TRUE(Exists(user_.desktop() + "\\" + link)) << link;
}

// In a child process: installs into `folder`, reporting message boxes on stderr; "returned"
// means the procedure came back instead of ending the program.
void InstallInChild(const rt::Text& folder) {
    ReportBoxesOnStderr();
    EnsureRegistryAccess();
    LoadWindow(folder + "\\");
    installer::InstallFolder = folder + "\\";
    installer::runInstallation();
    std::fprintf(stderr, "returned;");
    std::exit(7);
}

// An archive that cannot be written, or whose extraction does not put down every entry (a
// folder stands where a file must go), ends with the failure box and code 0 before any record or
// shortcut is made. Nothing is rolled back.
TEST(InstallationFailure, ArchiveNotWrittenOrNotExtractedEndsWithTheBoxAndCodeZero) {
    // Shared with the child, which runs this test again up to the statement.
    Scratch scratch("installation-blocked", false);
    UserFolders user(scratch.root());
    struct Row {
        const char* what;
        const char* blockedFolder;  // made in the install folder before the run
        bool applicationInstalled;
        bool companionReached;
        const char* leftArchive;
    } rows[] = {
        {"companion archive not writable", "piugins.zip", true, false, "velcore.zip"},
        {"application archive not extracted", "vlmlaunch.exe", false, false, "velcore.zip"},
        {"companion archive not extracted", "piugins\\inlyttools.exe", true, true, "piugins.zip"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const rt::Text folder = scratch / (rt::Text(row.what) + "\\velcore26.5");
        MakeDir(scratch / row.what);
        MakeDir(folder);
        if (row.companionReached) MakeDir(folder + "\\piugins");
        MakeDir(folder + "\\" + row.blockedFolder);
        testsupport::DeleteTree(HKEY_CURRENT_USER, kRecordKey);
        EXPECT_EXIT(InstallInChild(folder), testing::ExitedWithCode(0), "^box\\[failed\\|info\\|8192\\];$");
        if (row.applicationInstalled) ExpectExtracted(rt::Payload::Application, folder);
        EXPECT_TRUE(Exists(folder + "\\" + row.leftArchive));
        EXPECT_TRUE(IsDir(folder + "\\" + row.blockedFolder));
        if (!row.companionReached) {
            EXPECT_FALSE(Exists(folder + "\\piugins"));
        }
        EXPECT_FALSE(testsupport::KeyExists(HKEY_CURRENT_USER, kRecordKey));
        EXPECT_FALSE(Exists(user.startMenu() + "\\Velmora"));
        EXPECT_TRUE(FileNames(user.desktop()).empty());
    }
}

}  // namespace
