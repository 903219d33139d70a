// Removing folder trees on Wine's real file system: what goes and what stays.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>

#include "cleanup_scratch.h"
#include "platform/folder_tree.h"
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

}  // namespace
