// What an install folder must offer before an earlier installation is removed: folders made
// where and as the text names them, the full paths of everything installed within the path
// limit, and room for everything put down at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "installer/install_limits.h"
#include "installer/payload_members.h"

#include "../common/folder_of_length.h"

namespace {

rt::TextList List(std::initializer_list<const char*> items) {
    rt::TextList list;
    for (const char* item : items) list.append(item);
    return list;
}

std::string FolderOf(std::size_t characters, const std::string& root = "C:\\") {
    return pathtest::FolderOfLength(root, characters);
}

TEST(InstallLimits, CharactersCountTwoByteCharactersOnce) {
    struct Case { const char* text; std::size_t characters; } cases[] = {
        {"", 0},
        {"C:\\velcore26.5", 14},
        {"D:\\软件\\", 6},                 // 软 C8 ED, 件 BC FE
        {"D:\\\x88\x5C", 4},               // the trail byte 5C is no separator of its own
        {"\xC8", 1},                        // a lead byte at the very end stands alone
    };
    for (const auto& c : cases) EXPECT_EQ(installer::pathCharacters(c.text), c.characters) << c.text;
}

TEST(InstallLimits, InstallationPathsNameEveryFileAndTarget) {
    installer::PayloadMembers members;
    members.application = List({"vlmlaunch.exe", "Uninstall.exe"});
    members.companion = List({"lyttools.exe"});
    const rt::TextList paths = installer::installationPaths(members);
    std::vector<std::string> all(paths.begin(), paths.end());
    for (const char* expected : {"vlmlaunch.exe", "Uninstall.exe", "piugins\\lyttools.exe", "velcore.zip",
                                 "piugins.zip", "piugins\\inlyttools.exe"})
        EXPECT_NE(std::find(all.begin(), all.end(), expected), all.end()) << expected;
}

// The longest path, "piugins\inlyttools.exe" (22 characters), leaves 259 - 1 - 22 = 236
// characters to the folder: at 236 it fits, at 237 it does not.
TEST(InstallLimits, PathsFitUpToTheLimitExactly) {
    const rt::TextList paths = List({"vlmlaunch.exe", "velcore.zip", "piugins\\inlyttools.exe"});
    ASSERT_EQ(FolderOf(236).size(), 236u);
    std::string wide;  // 135 two-byte characters: 270 bytes
    for (int i = 0; i < 135; ++i) wide += "\xC8\xED";
    const std::string share = "\\\\server\\share\\";
    struct Case { const char* what; std::string folder; bool fits; } cases[] = {
        {"longest", FolderOf(236), true},
        {"longest, trailing backslash", FolderOf(236) + "\\", true},
        {"one more", FolderOf(237), false},
        {"one more, trailing backslash", FolderOf(237) + "\\", false},
        {"two-byte characters count once", FolderOf(100) + "\\" + wide, true},
        {"two-byte characters, one more", FolderOf(101) + "\\" + wide, false},
        {"drive root", "C:\\", true},
        {"share", FolderOf(236, share), true},
        {"share, one more", FolderOf(237, share), false},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(c.folder.empty()) << c.what;
        EXPECT_EQ(installer::pathsFitUnder(c.folder, paths), c.fits) << c.what << ": " << c.folder.size();
    }
    EXPECT_TRUE(installer::pathsFitUnder(FolderOf(258 - 13), List({"vlmlaunch.exe"})));
    EXPECT_FALSE(installer::pathsFitUnder(FolderOf(259 - 13), List({"vlmlaunch.exe"})));
}

TEST(InstallLimits, SpaceNeededRoundsEveryFileToClustersAndAddsOneEach) {
    struct Case { std::vector<std::uint64_t> files; std::size_t folders; std::uint64_t cluster; std::uint64_t needed; } cases[] = {
        {{}, 0, 4096, 0},
        {{0}, 0, 4096, 4096},
        {{1}, 0, 4096, 8192},
        {{4096}, 0, 4096, 8192},
        {{4097}, 0, 4096, 12288},
        {{0, 1, 4096, 4097}, 2, 4096, 4096 * (0 + 1 + 1 + 2) + 4096 * 6},
        {{100}, 1, 0, 3 * 65536},  // unknown clusters count as 64 KiB
        {{24'092'237, 37'429'253}, 2, 512, 24'092'672 + 37'429'760 + 4 * 512},
    };
    for (const auto& c : cases)
        EXPECT_EQ(installer::spaceNeeded(c.files, c.folders, c.cluster), c.needed) << c.files.size() << " files";
}

// The system makes a folder with all its trailing dots and blanks dropped and reaches it, with a
// separator after it, with one trailing dot dropped; a text without a root of its own has its
// folders made below the current folder.
TEST(InstallLimits, FoldersAreMadeAsTypedOnlyWithARootAndStableNames) {
    struct Case { const char* what; const char* folder; bool madeAsTyped; } cases[] = {
        {"empty: nothing is made", "", true},
        {"plain", "C:\\Program Files\\velcore26.5", true},
        {"trailing backslash", "C:\\Program Files\\velcore26.5\\", true},
        {"dot and blank inside names", "C:\\my app\\v1.2\\velcore26.5", true},
        {"one trailing dot, last name", "C:\\x\\velcore26.5.", true},
        {"one trailing dot, inner name", "C:\\tmid.\\velcore26.5", true},
        {"dot and dot-dot names", "C:\\x\\.\\y\\..\\velcore26.5", true},
        {"doubled separator", "C:\\x\\\\velcore26.5", true},
        {"forward slashes", "c:/x/velcore26.5", true},
        {"share", "\\\\server\\share\\velcore26.5", true},
        {"two-byte names", "D:\\软件\\velcore26.5", true},
        {"trailing dots", "C:\\tdots\\velcore26.5..", false},
        {"trailing dots, trailing backslash", "C:\\tdots\\velcore26.5..\\", false},
        {"trailing blanks", "C:\\tsp\\velcore26.5  ", false},
        {"dot and blank ending an inner name", "C:\\tmid. \\velcore26.5", false},
        {"blank ending an inner name", "C:\\tmid \\velcore26.5", false},
        {"two dots ending an inner name", "C:\\tmid..\\velcore26.5", false},
        {"blank after a two-byte character", "D:\\软件 \\velcore26.5", false},
        {"a name of dots only", "C:\\x\\...\\velcore26.5", false},
        {"a name of a blank only", "C:\\x\\velcore26.5\\ ", false},
        {"blank ending a share's name", "\\\\server\\share\\v \\velcore26.5", false},
        {"blank, forward slashes", "C:/tsp/velcore26.5 ", false},
        {"trail byte 5C is no separator", "D:\\\x88\x5C..\\velcore26.5", false},
        {"relative", "relative\\velcore26.5", false},
        {"one name", "velcore26.5", false},
        {"leading blanks", "  C:\\x\\velcore26.5", false},
        {"blanks only", "   ", false},
        {"rooted on the current drive", "\\rooted\\velcore26.5", false},
        {"a drive's current folder", "C:rel\\velcore26.5", false},
        {"a drive alone", "C:", false},
    };
    for (const auto& c : cases) EXPECT_EQ(installer::foldersAreMadeAsTyped(c.folder), c.madeAsTyped) << c.what;
}

}  // namespace
