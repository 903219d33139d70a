// Folder test and creation on real folders (Wine's file system).
#include <gtest/gtest.h>

#include "installer/folders.h"
#include "platform/files.h"
#include "support/temp_tree.h"

namespace {

using installer::isFolder;
using installer::makeFolder;

class Folders : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(isFolder(tree_.path()));
        ASSERT_TRUE(rt::WriteBytesToFile(base_ + "\\file.txt", rt::Bytes{'x'}));
    }

    testsupport::TempTree tree_{"record-folders"};
    rt::Text base_ = tree_.path();
};

TEST_F(Folders, IsFolder) {
    struct Case {
        rt::Text path;
        bool folder;
    } cases[] = {
        {base_, true},
        {base_ + "\\", true},
        {"\\", true},                        // the current drive's root
        {base_ + "\\file.txt", false},       // a file
        {base_ + "\\missing", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isFolder(c.path), c.folder) << c.path;
}

TEST_F(Folders, MakeFolderAppendsBackslashAndCreatesThePath) {
    struct Case {
        rt::Text given;
        rt::Text after;      // the caller's variable afterwards
        rt::Text folder;     // a folder that must exist afterwards
    } cases[] = {
        {base_ + "\\a\\b", base_ + "\\a\\b\\", base_ + "\\a\\b"},
        {base_ + "\\c\\d\\", base_ + "\\c\\d\\", base_ + "\\c\\d"},            // unchanged
        {base_ + "\\p\\\\q\\", base_ + "\\p\\\\q\\", base_ + "\\p\\q"},        // doubled backslash
        {"", "\\", "\\"},                                                      // the root exists
        {base_ + "\\目录\\中文", base_ + "\\目录\\中文\\", base_ + "\\目录\\中文"},
    };
    for (const Case& c : cases) {
        rt::Text folder = c.given;
        makeFolder(folder);
        EXPECT_EQ(folder, c.after) << c.given;
        EXPECT_TRUE(isFolder(c.folder)) << c.given;
    }
}

TEST_F(Folders, DoubledBackslashNamesTheSameFolder) {
    rt::Text folder = base_ + "\\x\\y\\";
    makeFolder(folder);
    EXPECT_TRUE(isFolder(base_ + "\\x\\\\y"));
    EXPECT_TRUE(isFolder(base_ + "\\\\x\\y\\"));
}

TEST_F(Folders, TrailByteBackslashCountsAsTrailingBackslash) {
    // 乗 is 81 5C in code page 936: its last byte is a backslash, so nothing is appended.
    rt::Text folder = base_ + "\\t\\\x81\x5C";
    makeFolder(folder);
    EXPECT_EQ(folder, base_ + "\\t\\\x81\x5C");
    EXPECT_TRUE(isFolder(base_ + "\\t"));
}

TEST_F(Folders, FolderThatCannotBeMadeStaysMissing) {
    rt::Text folder = base_ + "\\file.txt\\sub";
    makeFolder(folder);
    EXPECT_EQ(folder, base_ + "\\file.txt\\sub\\");
    EXPECT_FALSE(isFolder(folder));
}

}  // namespace
