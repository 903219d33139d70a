// Removing folder trees on Wine's real file system: what goes and what stays.
#include <gtest/gtest.h>
#include <windows.h>

#include "cleanup_scratch.h"
#include "platform/folder_tree.h"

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
