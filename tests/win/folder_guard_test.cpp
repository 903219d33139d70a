// Folder protection against the system's real folders, the foreign-folder road on real files and
// folders behind links made by the host.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>

#include "cleanup_scratch.h"
#include "installer/delete_files.h"
#include "installer/folder_guard.h"
#include "platform/extract_leftovers.h"
#include "platform/folder_tree.h"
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

// Just as deep, but reached through a link to another drive: the folder's path on that drive's
// volume names no folder on this drive, so its final place is unknown, it is not the product's
// own, and only the product's files go from it.
TEST(FolderGuardOnThisSystem, AProductsFolderBeyondTheFinalPathOnAnotherDriveIsForeign) {
    Scratch scratch("deep-elsewhere");
    // Wine's Z: drive is the host's root, a volume (and serial number) of its own.
    const std::wstring away = L"Z:\\tmp\\DecorelleTests-deep-elsewhere-" + std::to_wstring(GetCurrentProcessId());
    testing_support::RemoveTree(away);
    ASSERT_TRUE(testing_support::MakeTestFolder(away));
    struct AwayRemoval {
        std::wstring folder;
        ~AwayRemoval() { testing_support::RemoveTree(folder); }
    } awayRemoval{away};
    const testing_support::HostLink link(scratch / "d", rt::Narrow(away));
    const std::wstring parent = rt::Wide(scratch / "d") + L"\\" + std::wstring(200, L'p') + L"\\" + std::wstring(150, L'q');
    const std::wstring folder = parent + L"\\velcore26.5";
    ASSERT_TRUE(testing_support::MakeTestFolder(parent.substr(0, parent.size() - 151)));
    ASSERT_TRUE(testing_support::MakeTestFolder(parent));
    ASSERT_TRUE(testing_support::MakeTestFolder(folder));
    ASSERT_TRUE(testing_support::WriteTestFile(folder + L"\\notes.txt", "foreign"));
    ASSERT_TRUE(testing_support::WriteTestFile(folder + L"\\core.dll", "ours"));
    const rt::Text named = rt::Narrow(folder);
    EXPECT_EQ(installer::classifyFolderOnThisSystem(named), FolderKind::Foreign);
    EXPECT_FALSE(installer::removeEarlierFolder(named, Members()));
    EXPECT_FALSE(testing_support::TestPathExists(folder + L"\\core.dll"));
    EXPECT_EQ(testing_support::ReadTestFile(named + "\\notes.txt").value_or("<missing>"), "foreign");
}

// The stale passes in the product's own folder when it holds links: every match directly in it
// goes (read-only ones too), each by a handle on itself; names the pattern does not match,
// folders and what lies deeper stay; a link stays where the system cannot remove it alone, and
// what a link leads to is never touched.
TEST(FolderGuardOnThisSystem, StalePassesInTheProductsFolderNeverFollowALink) {
    Scratch scratch("stale-links");
    const rt::Text top = scratch / "velcore26.5", others = scratch / "others";
    for (const rt::Text& folder : {top, top + "\\sub.dll", top + "\\deeper", others, others + "\\folder.dll"})
        MakeFolder(folder);
    for (const char* name : {"a.exe", "b.dll", "keep.txt", "sub.dll\\x.dll", "deeper\\y.exe"}) MakeFile(top + "\\" + name);
    MakeFile(top + "\\ro.EXE", "x", true);
    for (const char* name : {"f.exe", "g.dll", "h.txt", "folder.dll\\i.dll"}) MakeFile(others + "\\" + name, "foreign");
    const rt::Text plain = scratch / "plain";
    MakeFolder(plain);
    MakeFile(plain + "\\a.exe");
    EXPECT_FALSE(rt::FolderHoldsLink(rt::FolderPin(plain)));
    {
        // A link to a file, which Wine's listing does not mark, is found as well.
        const testing_support::HostLink onlyAFileLink(plain + "\\flink.exe", others + "\\f.exe");
        EXPECT_TRUE(rt::FolderHoldsLink(rt::FolderPin(plain)));
    }
    const testing_support::HostLink exeLink(top + "\\flink.exe", others + "\\f.exe");
    const testing_support::HostLink dllLink(top + "\\glink.dll", others + "\\g.dll");
    const testing_support::HostLink txtLink(top + "\\hlink.txt", others + "\\h.txt");
    const testing_support::HostLink folderLink(top + "\\dlink.dll", others + "\\folder.dll");

    rt::Text folder = top;
    const installer::GuardedFolder guard(folder);
    ASSERT_EQ(guard.kind(), FolderKind::ProductOwn);
    ASSERT_TRUE(rt::FolderHoldsLink(guard.pin()));
    for (const char* pattern : {"*.exe", "*.dll"}) installer::deleteStaleFiles(folder, guard, pattern, {}, true);
    EXPECT_EQ(folder, top + "\\") << "the caller's folder ends in a backslash, as on the object's road";

    for (const char* gone : {"a.exe", "b.dll", "ro.EXE"}) EXPECT_FALSE(Exists(top + "\\" + gone)) << gone;
    for (const char* kept : {"keep.txt", "sub.dll\\x.dll", "deeper\\y.exe", "hlink.txt"})
        EXPECT_TRUE(Exists(top + "\\" + kept)) << kept;
    for (const char* name : {"f.exe", "g.dll", "h.txt", "folder.dll\\i.dll"})
        EXPECT_EQ(cleanup_test::ReadFile(others + "\\" + name), "foreign") << name;
}

// A read-only file that cannot be deleted even once its bit is cleared (a mapping holds it)
// is read-only again afterwards, on every road that deletes read-only files; once let go, the
// same road takes it.
TEST(FolderGuardOnThisSystem, AReadOnlyFileThatCannotGoStaysReadOnly) {
    Scratch scratch("mapped");
    struct Road {
        const char* what;
        const char* file;
        std::function<void(const rt::Text& folder)> remove;
    } roads[] = {
        {"the earlier folder's members", "core.dll",
         [](const rt::Text& folder) { installer::removeEarlierFolder(folder, Members()); }},
        {"a stale pass in a foreign folder", "core.dll",
         [](const rt::Text& folder) {
             installer::deleteMatchingMembers(installer::GuardedFolder(folder), "*.dll", Members());
         }},
        {"a stale pass through the product's folder's hold", "core.dll",
         [](const rt::Text& folder) { installer::deleteMatchesThroughHold(rt::FolderPin(folder), "*.dll"); }},
        {"the extractor's leftovers", ".zip-part-12-34",
         [](const rt::Text& folder) { rt::RemoveExtractorLeftovers(rt::FolderPin(folder)); }},
    };
    int made = 0;
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        const rt::Text folder = scratch / ("road" + std::to_string(++made)), file = folder + "\\" + road.file;
        MakeFolder(folder);
        MakeFile(file, "held", true);
        HANDLE handle = CreateFileW(rt::Wide(file).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                                    nullptr);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE) << GetLastError();
        HANDLE mapping = CreateFileMappingW(handle, nullptr, PAGE_READONLY, 0, 0, nullptr);
        ASSERT_NE(mapping, nullptr) << GetLastError();
        void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
        ASSERT_NE(view, nullptr) << GetLastError();

        road.remove(folder);
        const DWORD attributes = GetFileAttributesW(rt::Wide(file).c_str());
        EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES) << "deleted while mapped";
        EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY));

        UnmapViewOfFile(view);
        CloseHandle(mapping);
        CloseHandle(handle);
        road.remove(folder);
        EXPECT_FALSE(Exists(file)) << "let go, it goes";
    }
}

}  // namespace
