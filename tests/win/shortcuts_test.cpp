// Shortcuts made for real through the shell-link interface and the scripting host's shell object,
// read back through IShellLinkW. The desktop and the Start menu are pointed at temporary folders
// for the test (the user's shell folders in the registry), so nothing lands in the real ones.
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>

#include "installer/globals.h"
#include "installer/shortcuts.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "platform/shell.h"
#include "platform/wide.h"
#include "support/host_link.h"
#include "support/link_reader.h"
#include "support/shell_folders.h"
#include "support/temp_tree.h"
#include "support/test_files.h"

namespace {

using installer::createShortcut;
using installer::specialFolderPath;
using testsupport::LinkFields;
using testsupport::ReadLink;
using testsupport::SameTarget;

class Shortcuts : public testing::Test {
protected:
    void SetUp() override {
        // Link saving must not start the host's menu integration.
        SetEnvironmentVariableW(L"WINEDLLOVERRIDES", L"mscoree=;mshtml=;winedbg.exe=d;winemenubuilder.exe=d");
        // The folders must exist before the redirection. The asserts confirm that
        // specialFolderPath(0) and GetSpecialFolder(5) now name them, with a trailing backslash,
        // so no test writes into the user's real folders.
        CreateDirectoryW(rt::Wide(desktop_).c_str(), nullptr);
        CreateDirectoryW(rt::Wide(startMenu_).c_str(), nullptr);
        desktopFolder_.emplace(L"Desktop", desktop_);
        startMenuFolder_.emplace(L"Start Menu", startMenu_);
        ASSERT_EQ(specialFolderPath(0), desktop_ + "\\") << "desktop not redirected";
        ASSERT_EQ(rt::GetSpecialFolder(5), startMenu_ + "\\") << "Start menu not redirected";
    }
    void TearDown() override {
        // Redirections end in reverse order. InstallFolder is global and set by several tests, so
        // it is cleared after each one.
        startMenuFolder_.reset();
        desktopFolder_.reset();
        installer::InstallFolder.reset();
    }

    // tree_ must stay above desktop_ and startMenu_, which are built from its path during member
    // initialisation.
    testsupport::TempTree tree_{"record-shortcuts"};
    rt::Text desktop_ = tree_.path() + "\\Desktop";
    rt::Text startMenu_ = tree_.path() + "\\Start Menu";
    // Optional, so each redirection starts in SetUp after its folder exists and ends at a chosen
    // point in TearDown.
    std::optional<testing_support::ScopedShellFolder> desktopFolder_, startMenuFolder_;
};

TEST_F(Shortcuts, StartMenuFolderHoldsThreeLinks) {
    // InstallFolder already ends in a backslash and another is appended, so the expected targets
    // contain a doubled one. SameTarget compares them with the stored path.
    installer::InstallFolder = "D:\\velcore26.5\\";
    installer::createStartMenuShortcuts();
    struct Row {
        const char* file;
        const char* target;
        const char* description;
    } rows[] = {
        {"Decorelle.lnk", "D:\\velcore26.5\\\\vlmlaunch.exe", "Decorelle，" SETUP_APP_SLOGAN},
        {"Lytterra.lnk", "D:\\velcore26.5\\\\piugins\\inlyttools.exe", "Lytterra，" SETUP_TOOL_SLOGAN},
        {"卸载程序.lnk", "D:\\velcore26.5\\\\Uninstall.exe", "Decorelle卸载程序"},
    };
    // The folder lies in the Start menu itself (joined with a doubled backslash), not in Programs.
    EXPECT_TRUE(rt::IsDirectory(startMenu_ + "\\Velmora"));
    EXPECT_FALSE(rt::FileExists(startMenu_ + "\\Programs\\Velmora"));
    // Start-menu links are shown normally and carry no working folder, arguments, icon or hot key.
    for (const Row& row : rows) {
        const rt::Text file = startMenu_ + "\\Velmora\\" + row.file;
        LinkFields fields;
        ASSERT_TRUE(ReadLink(file, &fields)) << file;
        EXPECT_TRUE(SameTarget(fields.path, row.target)) << rt::Narrow(fields.path);
        EXPECT_EQ(fields.showCommand, SW_SHOW);
        EXPECT_EQ(fields.description, rt::Wide(row.description));
        EXPECT_EQ(fields.workingFolder, L"");
        EXPECT_EQ(fields.arguments, L"");
        EXPECT_EQ(fields.iconFile, L"");
        EXPECT_EQ(fields.hotKey, 0);
    }
}

TEST_F(Shortcuts, DesktopHoldsTwoLinksWithWorkingFolderAndIcon) {
    installer::InstallFolder = "D:\\velcore26.5\\";
    // A plain file at the link's name is overwritten, and ReadLink succeeding afterwards shows it
    // was replaced.
    rt::WriteBytesToFile(desktop_ + "\\Decorelle.lnk", rt::Bytes{'o', 'l', 'd'});  // replaced
    installer::createDesktopShortcuts();
    struct Row {
        const char* file;
        const char* target;
        const char* folder;
        const char* description;
    } rows[] = {
        {"Decorelle.lnk", "D:\\velcore26.5\\\\vlmlaunch.exe", "D:\\velcore26.5\\\\", "Decorelle，" SETUP_APP_SLOGAN},
        {"Lytterra.lnk", "D:\\velcore26.5\\\\piugins\\inlyttools.exe", "D:\\velcore26.5\\\\piugins\\",
         "Lytterra，" SETUP_TOOL_SLOGAN},
    };
    // Desktop links differ from the Start-menu ones. The working folder is the target's folder,
    // the icon is the target at index 0, and the show command is 0.
    for (const Row& row : rows) {
        LinkFields fields;
        ASSERT_TRUE(ReadLink(desktop_ + "\\" + row.file, &fields)) << row.file;
        EXPECT_TRUE(SameTarget(fields.path, row.target)) << rt::Narrow(fields.path);
        EXPECT_EQ(fields.workingFolder, rt::Wide(row.folder));
        EXPECT_EQ(fields.iconFile, rt::Wide(row.target));
        EXPECT_EQ(fields.iconIndex, 0);
        EXPECT_EQ(fields.showCommand, 0);
        EXPECT_EQ(fields.description, rt::Wide(row.description));
        EXPECT_EQ(fields.arguments, L"");
        EXPECT_EQ(fields.hotKey, 0);
    }
}

TEST_F(Shortcuts, CreateShortcutNamesAndTargets) {
    struct Case {
        const char* name;
        const char* target;
        bool made;
        const char* file;  // under the desktop folder
    } cases[] = {
        {"C:\\Apps\\Tool.exe", "C:\\Apps\\Tool.exe", true, "Tool.lnk"},
        {"Notes.LNK", "C:\\Docs\\notes.txt", true, "Notes.LNK"},
        {"Plain", "runner.exe", false, "Plain.lnk"},   // no "\" in the target
        {"Empty", "", false, "Empty.lnk"},
    };
    // name is rewritten in place to the full desktop path even when no link is made. A full path
    // keeps only its file name plus .lnk. An existing .LNK ending keeps its case. A target that is
    // empty or has no backslash makes nothing.
    for (const Case& c : cases) {
        rt::Text name = c.name;
        EXPECT_EQ(createShortcut(name, c.target), c.made) << c.name;
        EXPECT_EQ(name, desktop_ + "\\" + c.file);
        EXPECT_EQ(rt::FileExists(name), c.made) << c.name;
    }
}

TEST_F(Shortcuts, TargetWithoutExtensionGetsTheShellIcon) {
    rt::Text name = "Runner";
    // A target without an extension gets icon 4 of SHELL32.dll. The working folder runs up to and
    // including the target's last backslash.
    ASSERT_TRUE(createShortcut(name, "C:\\Tools\\runner"));
    LinkFields fields;
    ASSERT_TRUE(ReadLink(name, &fields));
    EXPECT_EQ(fields.iconFile, L"SHELL32.dll");
    EXPECT_EQ(fields.iconIndex, 4);
    EXPECT_EQ(fields.workingFolder, L"C:\\Tools\\");
}

TEST_F(Shortcuts, GivenValuesAreWritten) {
    rt::Text name = "Given";
    // The icon text is split at the comma into file "C:\i.ico" and index 2. Arguments, show
    // command 3 and the description are stored as given.
    ASSERT_TRUE(createShortcut(name, "C:\\Tools\\tool.exe", rt::Text("--fast"), rt::Text("C:\\i.ico,2"), 3,
                               rt::Text("说明"), std::nullopt));
    LinkFields fields;
    ASSERT_TRUE(ReadLink(name, &fields));
    EXPECT_EQ(fields.arguments, L"--fast");
    EXPECT_EQ(fields.iconFile, L"C:\\i.ico");
    EXPECT_EQ(fields.iconIndex, 2);
    EXPECT_EQ(fields.showCommand, 3);
    EXPECT_EQ(fields.description, L"说明");
}

TEST_F(Shortcuts, ExistingLinkGoesEvenWhenTheNewOneFails) {
    const rt::Text file = desktop_ + "\\Gone.lnk";
    ASSERT_TRUE(rt::WriteBytesToFile(file, rt::Bytes{'x'}));
    rt::Text name = "Gone";
    // The old file is deleted before the target is checked, so a failing call still leaves no file
    // at that name.
    EXPECT_FALSE(createShortcut(name, "no-folder-part"));
    EXPECT_FALSE(rt::FileExists(file));
}

// A host's link to another program's file where a shortcut is to be saved, on the desktop or in
// the Start menu, is never written through: what it leads to keeps its contents. Where the
// system can remove a link alone, the shortcut takes its place; elsewhere (Wine) none is saved.
TEST_F(Shortcuts, ALinkWhereAShortcutGoesIsNeverWrittenThrough) {
    const rt::Text others = tree_.path() + "\\others";
    CreateDirectoryW(rt::Wide(others).c_str(), nullptr);
    CreateDirectoryW(rt::Wide(startMenu_ + "\\Velmora").c_str(), nullptr);
    for (const char* name : {"desktop.dat", "menu.dat"})
        ASSERT_TRUE(rt::WriteBytesToFile(others + "\\" + name, rt::Bytes{'o', 'w', 'n'}));
    const rt::Text onDesktop = desktop_ + "\\Decorelle.lnk", inMenu = startMenu_ + "\\Velmora\\Decorelle.lnk";
    // Each HostLink puts a host link at a shortcut path, leading to a file in others that holds
    // "own". Both files must still hold it after the shortcuts are made.
    const testing_support::HostLink desktopLink(onDesktop, others + "\\desktop.dat");
    const testing_support::HostLink menuLink(inMenu, others + "\\menu.dat");

    installer::InstallFolder = "D:\\velcore26.5\\";
    rt::Text name = "Decorelle";
    const bool desktopSaved = createShortcut(name, "D:\\velcore26.5\\vlmlaunch.exe");
    installer::createStartMenuShortcuts();

    for (const char* name : {"desktop.dat", "menu.dat"})
        EXPECT_EQ(testing_support::ReadTestFile(others + "\\" + name).value_or(""), "own") << name;
    // The desktop call reports success exactly where the host link no longer stands there.
    EXPECT_EQ(desktopSaved, !rt::IsLinkEntry(onDesktop));
    for (const rt::Text& path : {onDesktop, inMenu}) {
        // Where a host link remains nothing was saved, so only replaced paths are read as
        // shortcuts.
        if (rt::IsLinkEntry(path)) continue;
        LinkFields fields;
        ASSERT_TRUE(ReadLink(path, &fields)) << path;
        EXPECT_TRUE(SameTarget(fields.path, "D:\\velcore26.5\\vlmlaunch.exe")) << path;
    }
    EXPECT_TRUE(rt::FileExists(startMenu_ + "\\Velmora\\Lytterra.lnk")) << "the other links are saved";
}

TEST_F(Shortcuts, SpecialFolderPath) {
    // Number 0 and the default both equal 3, and 13 and -1 give empty text. For 1 to 12 any result
    // ends in a backslash, 1 to 11 match GetSpecialFolder, and 12 is never empty.
    EXPECT_EQ(specialFolderPath(0), specialFolderPath(3));
    EXPECT_EQ(specialFolderPath(), specialFolderPath(3));
    EXPECT_EQ(specialFolderPath(13), "");
    EXPECT_EQ(specialFolderPath(-1), "");
    for (int number = 1; number <= 12; ++number) {
        const rt::Text folder = specialFolderPath(number);
        if (!folder.empty()) {
            EXPECT_TRUE(rt::EndsWithBackslash(folder)) << number;
        }
        if (number <= 11) {
            EXPECT_EQ(folder, rt::GetSpecialFolder(number)) << number;
        }
    }
    EXPECT_FALSE(specialFolderPath(12).empty());
}

}  // namespace
