// Folder protection against the system's real folders, the foreign-folder road on real files and
// folders behind links made by the host.
#include <gtest/gtest.h>
#include <windows.h>

#include "cleanup_scratch.h"
#include "installer/folder_guard.h"
#include "platform/shell.h"
#include "platform/system_folders.h"
#include "support/host_link.h"
#include "support/shell_folders.h"

namespace {

using cleanup_test::Exists;
using cleanup_test::MakeFile;
using cleanup_test::MakeFolder;
using cleanup_test::Scratch;
using installer::FolderKind;

rt::Text Profile() {
    wchar_t buffer[MAX_PATH + 1] = {};
    GetEnvironmentVariableW(L"USERPROFILE", buffer, MAX_PATH);
    return rt::Narrow(buffer);
}

rt::TextList Members() {
    rt::TextList members;
    for (const char* name : {"vlmdecora.exe", "core.dll", "piugins\\", "piugins\\lyttools.exe", "..\\outside.exe"})
        members.append(name);
    return members;
}

TEST(FolderGuardOnThisSystem, SystemAndUserFoldersAreNeverTouched) {
    const rt::Text folders[] = {"C:\\",
                                "C:",
                                "",
                                "C:\\windows\\",
                                "c:\\WINDOWS",
                                rt::GetSpecialFolder(9),
                                rt::GetSpecialFolder(10),
                                Profile(),
                                Profile() + "\\\\",
                                rt::GetSpecialFolder(3),   // desktop
                                rt::GetSpecialFolder(1),   // documents
                                rt::GetSpecialFolder(8)};  // application data
    for (const rt::Text& folder : folders) {
        EXPECT_EQ(installer::classifyFolderOnThisSystem(folder), FolderKind::Refused) << folder;
        EXPECT_FALSE(installer::removeEarlierFolder(folder, Members())) << folder;
        EXPECT_EQ(installer::deleteMatchingMembers(installer::GuardedFolder(folder), "*.*", Members()), 0) << folder;
        if (!folder.empty() && folder != "C:") {
            EXPECT_TRUE(Exists(folder)) << folder;
        }
    }
    EXPECT_TRUE(Exists(rt::GetSpecialFolder(10) + "kernel32.dll"));
}

// A snapshot keeps guarding the folders it was made with; afterwards the system is asked again.
TEST(FolderGuardOnThisSystem, ASnapshotGuardsTheFoldersOfItsMaking) {
    Scratch scratch("snapshot");
    const rt::Text elsewhere = scratch / "desk";
    MakeFolder(elsewhere);
    const rt::Text desktop = rt::GetSpecialFolder(3);
    {
        const rt::ProtectedFoldersSnapshot snapshot;
        testing_support::ScopedShellFolder moved(L"Desktop", elsewhere);
        EXPECT_EQ(installer::classifyFolderOnThisSystem(desktop), FolderKind::Refused);
        EXPECT_NE(installer::classifyFolderOnThisSystem(elsewhere), FolderKind::Refused);
    }
    testing_support::ScopedShellFolder moved(L"Desktop", elsewhere);
    EXPECT_EQ(installer::classifyFolderOnThisSystem(elsewhere), FolderKind::Refused);
}

TEST(FolderGuardOnThisSystem, AShortNameOfAGuardedFolderIsRefusedToo) {
    wchar_t programFiles[MAX_PATH + 1] = {};
    ASSERT_GT(GetEnvironmentVariableW(L"ProgramFiles", programFiles, MAX_PATH), 0u);
    wchar_t shortName[MAX_PATH + 1] = {};
    ASSERT_GT(GetShortPathNameW(programFiles, shortName, MAX_PATH), 0u);
    const rt::Text folder = rt::Narrow(shortName);
    EXPECT_NE(folder.find('~'), rt::Text::npos) << folder;
    EXPECT_EQ(installer::classifyFolderOnThisSystem(folder), FolderKind::Refused) << folder;
}

TEST(FolderGuardOnThisSystem, AForeignFolderLosesOnlyTheProductsFiles) {
    Scratch scratch("foreign");
    const rt::Text shared = scratch / "shared";
    MakeFolder(shared);
    MakeFile(shared + "\\notes.txt");
    MakeFile(shared + "\\other.exe");
    MakeFolder(shared + "\\sub");
    MakeFile(shared + "\\sub\\keep.dll");
    MakeFile(shared + "\\vlmdecora.exe", "x", true);
    MakeFile(shared + "\\core.dll");
    MakeFolder(shared + "\\piugins");
    MakeFile(shared + "\\piugins\\lyttools.exe");
    MakeFile(scratch / "outside.exe");
    ASSERT_EQ(installer::classifyFolderOnThisSystem(shared), FolderKind::Foreign);

    // The stale-file pattern: only matching members directly in the folder.
    EXPECT_EQ(installer::deleteMatchingMembers(installer::GuardedFolder(shared), "*.exe", Members()), 1);
    EXPECT_FALSE(Exists(shared + "\\vlmdecora.exe"));
    EXPECT_TRUE(Exists(shared + "\\core.dll"));
    EXPECT_TRUE(Exists(shared + "\\other.exe"));
    EXPECT_TRUE(Exists(shared + "\\piugins\\lyttools.exe"));

    // The earlier folder: members go, then the folders they leave empty; nothing foreign.
    EXPECT_FALSE(installer::removeEarlierFolder(shared + "\\", Members()));
    struct Case { const char* relative; bool stays; } cases[] = {
        {"", true},         {"\\notes.txt", true}, {"\\other.exe", true}, {"\\sub\\keep.dll", true},
        {"\\core.dll", false}, {"\\piugins", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Exists(shared + c.relative), c.stays) << c.relative;
    EXPECT_TRUE(Exists(scratch / "outside.exe"));
}

TEST(FolderGuardOnThisSystem, AForeignFolderHoldingOnlyTheProductsFilesGoes) {
    Scratch scratch("foreignempty");
    const rt::Text folder = scratch / "tools";
    MakeFolder(folder);
    MakeFile(folder + "\\core.dll");
    MakeFolder(folder + "\\piugins");
    MakeFile(folder + "\\piugins\\lyttools.exe");
    EXPECT_TRUE(installer::removeEarlierFolder(folder, Members()));
    EXPECT_FALSE(Exists(folder));
}

// Nothing is deleted through a link: not in a folder that is one, not below one on a member's
// way; and a link never makes a folder the product's own.
TEST(FolderGuardOnThisSystem, NothingIsRemovedThroughALink) {
    Scratch scratch("links");
    const rt::Text others = scratch / "others";
    MakeFolder(others);
    for (const char* name : {"vlmdecora.exe", "core.dll", "lyttools.exe", "mine.txt"}) MakeFile(others + "\\" + name);
    MakeFolder(scratch / "one");
    MakeFolder(scratch / "two");
    const rt::Text linkedWhole = scratch / "one\\velcore26.5";
    const rt::Text linkedCompanion = scratch / "two\\velcore26.5";
    MakeFolder(linkedCompanion);
    MakeFile(linkedCompanion + "\\core.dll");
    const testing_support::HostLink whole(linkedWhole, others);
    const testing_support::HostLink companion(linkedCompanion + "\\piugins", others);

    for (const rt::Text& folder : {linkedWhole, linkedCompanion, linkedCompanion + "\\piugins"})
        EXPECT_EQ(installer::classifyFolderOnThisSystem(folder), FolderKind::Foreign) << folder;
    EXPECT_FALSE(installer::removeEarlierFolder(linkedWhole, Members()));
    EXPECT_FALSE(installer::removeEarlierFolder(linkedCompanion, Members()));
    EXPECT_FALSE(Exists(linkedCompanion + "\\core.dll")) << "a member outside the link goes";
    for (const char* name : {"vlmdecora.exe", "core.dll", "lyttools.exe", "mine.txt"})
        EXPECT_TRUE(Exists(others + "\\" + name)) << name;
}

TEST(FolderGuardOnThisSystem, TheProductsOwnFolderGoesWhole) {
    Scratch scratch("own");
    const rt::Text folder = scratch / "velcore26.5";
    MakeFolder(folder);
    MakeFile(folder + "\\anything.txt");
    MakeFolder(folder + "\\data");
    MakeFile(folder + "\\data\\user.db");
    EXPECT_TRUE(installer::removeEarlierFolder(folder + "\\\\", Members()));
    EXPECT_FALSE(Exists(folder));
}

// Deeper than the system's final path reaches (some give none past about 313 characters): the
// product's folder is still known for what it is and goes whole.
TEST(FolderGuardOnThisSystem, TheProductsOwnFolderFarBeyondMaxPathGoesWhole) {
    Scratch scratch("deep-own");
    const std::wstring parent = rt::Wide(scratch.root()) + L"\\" + std::wstring(200, L'p') + L"\\" + std::wstring(150, L'q');
    const std::wstring folder = parent + L"\\velcore26.5";
    ASSERT_TRUE(testing_support::MakeTestFolder(parent.substr(0, parent.size() - 151)));
    ASSERT_TRUE(testing_support::MakeTestFolder(parent));
    testing_support::PlantWideAndDeepNames(folder);
    const rt::Text named = rt::Narrow(folder);
    EXPECT_EQ(installer::classifyFolderOnThisSystem(named), FolderKind::ProductOwn);
    EXPECT_TRUE(installer::removeEarlierFolder(named, Members()));
    EXPECT_FALSE(testing_support::TestPathExists(folder));
}

}  // namespace
