#include <gtest/gtest.h>

#include "installer/shortcut_paths.h"

namespace {

using installer::desktopLinkPath;
using installer::fileExtensionOf;
using installer::fileNameOf;
using installer::shortcutIconLocation;
using installer::shortcutWorkingFolder;

TEST(FileNameOf, Table) {
    struct Case {
        const char* path;
        const char* bare;
        const char* full;
    } cases[] = {
        {"C:\\a\\b.tar.gz", "b.tar", "b.tar.gz"},
        {"C:\\a\\readme", "readme", "readme"},
        {"C:\\Apps\\Tool.exe", "Tool", "Tool.exe"},
        {"Tool.exe", "Tool", "Tool.exe"},
        {"C:Tool.exe", "Tool", "Tool.exe"},
        {"C:/x/y.txt", "y", "y.txt"},
        {"C:\\a\\b\\", "b\\", "b\\"},          // a trailing separator stays with the last name
        {"C:\\a.d\\file", "file", "file"},      // a dot of a folder is no extension
        {"C:\\a\\my file.x y", "my file.x y", "my file.x y"},  // a blank after the dot cancels it
        {"", "", ""},
        {"D:\\velcore26.5\\\\vlmlaunch.exe", "vlmlaunch", "vlmlaunch.exe"},
        // 乗 is 81 5C in code page 936: its second byte is no separator.
        {"C:\\a\\\x81\x5C.exe", "\x81\x5C", "\x81\x5C.exe"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fileNameOf(c.path), c.bare) << c.path;
        EXPECT_EQ(fileNameOf(c.path, false), c.bare) << c.path;
        EXPECT_EQ(fileNameOf(c.path, true), c.full) << c.path;
    }
}

TEST(FileExtensionOf, Table) {
    struct Case {
        const char* path;
        const char* extension;
    } cases[] = {
        {"C:\\a\\b.tar.gz", ".gz"}, {"C:\\a\\readme", ""},     {"C:\\a.d\\readme", ""},
        {"name.", "."},            {".profile", ".profile"},  {"C:\\a\\b.x y", ""},
        {"", ""},                  {"C:\\\x81\x5C.txt", ".txt"},
    };
    for (const Case& c : cases) EXPECT_EQ(fileExtensionOf(c.path), c.extension) << c.path;
}

TEST(DesktopLinkPath, Table) {
    struct Case {
        const char* name;
        const char* path;
    } cases[] = {
        {"Decorelle", "D:\\Desk\\Decorelle.lnk"},
        {"C:\\Apps\\Tool.exe", "D:\\Desk\\Tool.lnk"},   // a folder part keeps the base name only
        {"Notes.LNK", "D:\\Desk\\Notes.LNK"},           // ".lnk" in any case: nothing appended
        {"my.lnkfile", "D:\\Desk\\my.lnkfile"},         // anywhere in the name
        {"C:\\x\\Old.lnk", "D:\\Desk\\Old.lnk"},        // the extension goes, then .lnk again
        {"", "D:\\Desk\\.lnk"},
    };
    for (const Case& c : cases) EXPECT_EQ(desktopLinkPath("D:\\Desk\\", c.name), c.path) << c.name;
    EXPECT_EQ(desktopLinkPath("", "Decorelle"), "Decorelle.lnk");
}

TEST(ShortcutWorkingFolder, Table) {
    struct Case {
        const char* target;
        const char* folder;  // nullptr: no working folder, no link
    } cases[] = {
        {"D:\\velcore26.5\\\\vlmlaunch.exe", "D:\\velcore26.5\\\\"},
        {"D:\\velcore26.5\\\\piugins\\inlyttools.exe", "D:\\velcore26.5\\\\piugins\\"},
        {"C:\\Tools\\runner", "C:\\Tools\\"},
        {"\\x", "\\"},
        {"C:\\a\\", "C:\\"},  // no empty last piece
        {"runner.exe", nullptr},
        {"", nullptr},
        {"\x81\x5C.exe", nullptr},  // the 0x5C byte of 乗 does not split
    };
    for (const Case& c : cases) {
        const auto folder = shortcutWorkingFolder(c.target);
        if (c.folder) {
            ASSERT_TRUE(folder.has_value()) << c.target;
            EXPECT_EQ(*folder, c.folder) << c.target;
        } else {
            EXPECT_FALSE(folder.has_value()) << c.target;
        }
    }
}

TEST(ShortcutIconLocation, Table) {
    EXPECT_EQ(shortcutIconLocation("D:\\v\\\\vlmlaunch.exe", std::nullopt), "D:\\v\\\\vlmlaunch.exe,0");
    EXPECT_EQ(shortcutIconLocation("C:\\Tools\\runner", std::nullopt), "SHELL32.dll,4");
    EXPECT_EQ(shortcutIconLocation("C:\\Tools\\runner", std::string("x.ico,2")), "x.ico,2");
    EXPECT_EQ(shortcutIconLocation("C:\\Tools\\run.exe", std::string()), "");  // given, even empty
}

}  // namespace
