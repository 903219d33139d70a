// Removing folder trees on Wine's real file system: what goes and what stays.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "cleanup_scratch.h"
#include "platform/files.h"
#include "platform/folder_tree.h"
#include "platform/wide.h"
#include "support/host_link.h"

namespace {

using cleanup_test::Exists;
using cleanup_test::MakeFile;
using cleanup_test::MakeFolder;
using cleanup_test::Scratch;

TEST(RemoveDirectoryTree, RefusesTheEmptyPathAndDriveRoots) {
    for (const char* path : {"", "  ", "C:", "C:\\", " C:\\", "c:/", "C:\\\\", "\\"})
        EXPECT_FALSE(rt::RemoveDirectoryTree(path)) << path;
    EXPECT_TRUE(Exists("C:\\windows\\system32"));
}

TEST(RemoveDirectoryTree, WhatCannotGoStaysWithTheFoldersHoldingIt) {
    Scratch scratch("tree");
    const rt::Text top = scratch / "top";
    MakeFolder(top);
    MakeFile(top + "\\a.exe");
    MakeFolder(top + "\\empty");
    MakeFolder(top + "\\plain");
    MakeFile(top + "\\plain\\b.dll");
    MakeFolder(top + "\\locked");
    MakeFile(top + "\\locked\\readonly.txt", "x", true);
    MakeFile(top + "\\locked\\c.txt");
    MakeFolder(top + "\\dotted");
    MakeFile(top + "\\dotted\\.keep");
    MakeFolder(top + "\\.git");
    MakeFile(top + "\\.git\\config");

    EXPECT_FALSE(rt::RemoveDirectoryTree(top + "\\"));
    struct Case { const char* relative; bool stays; } cases[] = {
        {"", true},                    {"\\a.exe", false},      {"\\empty", false},
        {"\\plain", false},            {"\\locked", true},      {"\\locked\\readonly.txt", true},
        {"\\locked\\c.txt", false},    {"\\dotted", true},      {"\\dotted\\.keep", true},
        {"\\.git\\config", true},
    };
    for (const auto& c : cases) EXPECT_EQ(Exists(top + c.relative), c.stays) << c.relative;
}

TEST(RemoveDirectoryTree, AWholeTreeGoes) {
    Scratch scratch("whole");
    const rt::Text top = scratch / "with blank\\velcore26.5";
    MakeFolder(scratch / "with blank");
    MakeFolder(top);
    MakeFolder(top + "\\piugins");
    MakeFile(top + "\\piugins\\x.dll");
    MakeFile(top + "\\y.exe");
    EXPECT_TRUE(rt::RemoveDirectoryTree(top));
    EXPECT_FALSE(Exists(top));
    EXPECT_TRUE(Exists(scratch / "with blank"));
    EXPECT_FALSE(rt::RemoveDirectoryTree(top));  // already gone
}

// Whatever spelling names the folder, and whatever its entries are named or however deep they
// lie, the whole tree goes.
TEST(RemoveDirectoryTree, AnySpellingAnyNameAnyDepth) {
    Scratch scratch("spelling");
    const rt::Text top = scratch / "an earlier installation";
    wchar_t shortName[MAX_PATH] = {};
    struct Row {
        const char* what;
        std::function<rt::Text()> spelling;  // asked after the tree is made
    } rows[] = {
        {"plain", [&] { return top; }},
        {"trailing backslash", [&] { return top + "\\"; }},
        {"a dot after it", [&] { return top + "\\."; }},
        {"through a sub-folder and back", [&] { return top + "\\userdata\\.."; }},
        {"trailing dot and blank", [&] { return top + ". "; }},
        {"its short name",
         [&] {
             GetShortPathNameW(rt::Wide(top).c_str(), shortName, MAX_PATH);
             return rt::Narrow(shortName);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        testing_support::PlantWideAndDeepNames(rt::Wide(top));
        const rt::Text spelling = row.spelling();
        EXPECT_TRUE(rt::RemoveDirectoryTree(spelling)) << spelling;
        EXPECT_FALSE(Exists(top));
        cleanup_test::ForceRemoveTree(rt::Wide(top));
    }
    EXPECT_NE(std::wstring(shortName).find(L'~'), std::wstring::npos) << "no short name was formed";
}

// Links inside the tree, or the folder named itself a link, are never followed: what they lead to
// keeps everything, an empty folder and a single file too. The link itself goes where the system can remove it alone (Wine cannot:
// there it stays, and so does the folder holding it).
TEST(RemoveDirectoryTree, WhatLinksInsideLeadToIsNeverTouched) {
    Scratch scratch("inner-links");
    const rt::Text top = scratch / "velcore26.5";
    MakeFolder(top);
    MakeFolder(top + "\\sub");
    MakeFile(top + "\\sub\\own.dll");
    MakeFolder(scratch / "full");
    MakeFile(scratch / "full\\keep.txt", "other's");
    MakeFolder(scratch / "empty");
    MakeFile(scratch / "single.txt", "other's");
    const testing_support::HostLink toFull(top + "\\full", scratch / "full");
    const testing_support::HostLink toEmpty(top + "\\sub\\empty", scratch / "empty");
    const testing_support::HostLink toFile(top + "\\single.txt", scratch / "single.txt");
    const testing_support::HostLink whole(scratch / "linked", scratch / "empty");

    rt::RemoveDirectoryTree(top);
    rt::RemoveDirectoryTree(scratch / "linked");
    EXPECT_EQ(cleanup_test::ReadFile(scratch / "full\\keep.txt"), "other's");
    EXPECT_TRUE(Exists(scratch / "empty"));
    EXPECT_EQ(cleanup_test::ReadFile(scratch / "single.txt"), "other's");
    EXPECT_FALSE(Exists(top + "\\sub\\own.dll"));
}

TEST(FolderPinRemovals, OnlyWhatTheyName) {
    Scratch scratch("single");
    MakeFolder(scratch / "full");
    MakeFile(scratch / "full\\ro.txt", "x", true);
    MakeFolder(scratch / "full\\sub");
    MakeFolder(scratch / "empty");
    EXPECT_FALSE(rt::FolderPin(scratch / "full").removeIfEmpty());
    EXPECT_TRUE(rt::FolderPin(scratch / "empty").removeIfEmpty());
    EXPECT_FALSE(Exists(scratch / "empty"));

    const rt::FolderPin full(scratch / "full");
    EXPECT_FALSE(full.removeFile("sub", true));  // a folder is no file
    EXPECT_FALSE(full.removeFile("ro.txt", false));  // read-only stays unless forced
    EXPECT_TRUE(full.removeFile("ro.txt", true));
    EXPECT_FALSE(Exists(scratch / "full\\ro.txt"));
    EXPECT_FALSE(full.removeFile("ro.txt", true));  // already gone
    EXPECT_TRUE(Exists(scratch / "full\\sub"));
}

// A file named by its path goes by a handle on that entry itself, in whatever spelling the
// system reads (a short name, "." and "..", beyond MAX_PATH); a read-only file, a folder and a
// missing name stay. A link of that name is never followed: it goes itself where the system can
// remove a link alone (Wine cannot: there it stays), and what it leads to is never touched.
TEST(FilesByPath, RemovedAsThemselvesInAnySpelling) {
    Scratch scratch("bypath");
    const rt::Text dir = scratch / "dir", others = scratch / "others";
    for (const rt::Text& folder : {dir, dir + "\\sub", others}) MakeFolder(folder);
    MakeFile(others + "\\target.txt", "foreign");
    MakeFolder(others + "\\folder");
    const testing_support::HostLink fileLink(dir + "\\flink.txt", others + "\\target.txt");
    const testing_support::HostLink folderLink(dir + "\\dlink", others + "\\folder");
    const std::wstring deep = rt::Wide(dir) + L"\\" + std::wstring(200, L'd') + L"\\" + std::wstring(100, L'e');
    ASSERT_TRUE(testing_support::MakeTestFolder(deep.substr(0, deep.size() - 101)));
    ASSERT_TRUE(testing_support::MakeTestFolder(deep));
    const auto shortName = [](const rt::Text& path) {
        wchar_t out[MAX_PATH] = {};
        GetShortPathNameW(rt::Wide(path).c_str(), out, MAX_PATH);
        EXPECT_NE(std::wstring(out).find(L'~'), std::wstring::npos) << "no short name for " << path;
        return rt::Narrow(out);
    };
    struct Case {
        const char* what;
        rt::Text file;                         // made first, unless empty
        std::function<rt::Text()> named;       // how it is named to RemoveFile
        bool readOnly;
        bool removed;
    } cases[] = {
        {"plain", dir + "\\plain.txt", [&] { return dir + "\\plain.txt"; }, false, true},
        {"short name", dir + "\\a rather long name.text", [&] { return shortName(dir + "\\a rather long name.text"); },
         false, true},
        {"dot", dir + "\\dotted.txt", [&] { return dir + "\\.\\dotted.txt"; }, false, true},
        {"dot-dot", dir + "\\up.txt", [&] { return dir + "\\sub\\..\\up.txt"; }, false, true},
        {"beyond MAX_PATH", rt::Narrow(deep) + "\\deep.txt", [&] { return rt::Narrow(deep) + "\\deep.txt"; }, false,
         true},
        {"read-only", dir + "\\ro.txt", [&] { return dir + "\\ro.txt"; }, true, false},
        {"a folder", rt::Text(), [&] { return dir + "\\sub"; }, false, false},
        {"missing", rt::Text(), [&] { return dir + "\\missing.txt"; }, false, false},
        {"in a missing folder", rt::Text(), [&] { return dir + "\\missing\\x.txt"; }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.file.empty()) ASSERT_TRUE(testing_support::WriteTestFile(rt::Wide(c.file), "x", c.readOnly));
        EXPECT_FALSE(rt::IsLinkEntry(c.named()));
        EXPECT_EQ(rt::RemoveFile(c.named()), c.removed);
        if (!c.file.empty()) EXPECT_EQ(testing_support::TestPathExists(rt::Wide(c.file)), !c.removed);
    }
    EXPECT_TRUE(Exists(dir + "\\sub"));

    for (const rt::Text& link : {dir + "\\flink.txt", dir + "\\dlink"}) {
        SCOPED_TRACE(link);
        EXPECT_TRUE(rt::IsLinkEntry(link));
        const bool removed = rt::RemoveFile(link);
        EXPECT_EQ(removed, !Exists(link)) << "gone only as itself";
    }
    EXPECT_EQ(cleanup_test::ReadFile(others + "\\target.txt"), "foreign");
    EXPECT_TRUE(Exists(others + "\\folder"));
}

// A file written by its path replaces a link of that name, never writes through it; what it is
// written under meanwhile is gone once it is in place.
TEST(FilesByPath, AWrittenFileReplacesALinkOfItsName) {
    Scratch scratch("writelink");
    const rt::Text dir = scratch / "dir", others = scratch / "others";
    MakeFolder(dir);
    MakeFolder(others);
    MakeFile(others + "\\target.zip", "foreign");
    MakeFile(dir + "\\plain.zip", "earlier");
    const testing_support::HostLink link(dir + "\\velcore.zip", others + "\\target.zip");
    ASSERT_TRUE(rt::IsLinkEntry(dir + "\\velcore.zip"));

    EXPECT_TRUE(rt::WriteBytesToFile(dir + "\\velcore.zip", rt::Bytes{'n', 'e', 'w'}));
    EXPECT_TRUE(rt::WriteBytesToFile(dir + "\\plain.zip", rt::Bytes{'n', 'e', 'w'}));
    EXPECT_EQ(cleanup_test::ReadFile(others + "\\target.zip"), "foreign");
    for (const char* name : {"velcore.zip", "plain.zip"}) {
        EXPECT_FALSE(rt::IsLinkEntry(dir + "\\" + name)) << name;
        EXPECT_EQ(cleanup_test::ReadFile(dir + "\\" + name), "new") << name;
    }
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(rt::Wide(dir + "\\*").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    std::vector<std::wstring> names;
    do {
        if (found.cFileName[0] != L'.' || (found.cFileName[1] != 0 && found.cFileName[1] != L'.')) names.push_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    EXPECT_EQ(names.size(), 2u) << "nothing written under another name is left";
}

}  // namespace
