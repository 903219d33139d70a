#include <gtest/gtest.h>

#include "installer/processes_logic.h"

using installer::Text;

namespace {

TEST(ProcessNameMatches, WholeNameExactOrIgnoringAsciiCase) {
    struct Case { Text name, wanted; bool exact, expected; };
    const Case cases[] = {
        {"vlmdecora.exe", "vlmdecora.exe", true, true},
        {"vlmdecora.exe", "vlmdecora.exe", false, true},
        {"vlmdecora.exe", "VLMDECORA.EXE", false, true},
        {"vlmdecora.exe", "VLMDECORA.EXE", true, false},
        {"xvlmdecora.exe", "vlmdecora.exe", false, false},  // whole name, not containment
        {"vlmdecora.exe", "vlmdecora", false, false},
        {"vlmdecora.exe", "", false, false},
        {"", "", false, true},
        // Two-byte characters keep their bytes: only ASCII capitals are lowered.
        {"\xB0\x41.exe", "\xB0\x61.exe", false, false},
        {"\xB0\x41.EXE", "\xB0\x41.exe", false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(installer::processNameMatches(c.name, c.wanted, c.exact), c.expected)
            << c.name << " / " << c.wanted << " exact=" << c.exact;
    }
}

TEST(WantsMarker, SameCaseAnywhereByCharacters) {
    struct Case { Text fileName; bool expected; };
    const Case cases[] = {
        {"vlmdecora_setup.exe", true},
        {"setup_vlmdecora.exe", true},
        {"vlmdecora.exe", true},
        {"Vlmdecora_setup.exe", false},
        {"VLMDECORA_SETUP.EXE", false},
        {"setup.exe", false},
        {"", false},
        // A match may not begin on the second byte of a two-byte character.
        {"\xB0vlmdecora.exe", false},
        {"\xB0\x41vlmdecora.exe", true},
    };
    for (const Case& c : cases) EXPECT_EQ(installer::wantsMarker(c.fileName), c.expected) << c.fileName;
}

TEST(MarkerFilePath, JoinsTheFolderWithoutTrailingBackslash) {
    EXPECT_EQ(installer::markerFilePath("C:\\Downloads"), "C:\\Downloads\\Velopts.ini");
    EXPECT_EQ(installer::markerFilePath("C:"), "C:\\Velopts.ini");  // started from a drive root
}

TEST(BrowseResult, ProductFolderAppendedAndCancelDetected) {
    struct Case { Text chosen, box; bool cancelled; };
    const Case cases[] = {
        {"D:\\Apps", "D:\\Apps\\velcore26.5\\", false},
        {"D:\\", "D:\\\\velcore26.5\\", false},  // a drive root keeps its backslash: doubled
        {"C:\\Users\\x\\AppData\\Roaming\\", "C:\\Users\\x\\AppData\\Roaming\\\\velcore26.5\\", false},
        {"", "\\velcore26.5\\", true},  // cancelled or no file-system path
    };
    for (const Case& c : cases) {
        EXPECT_EQ(installer::withProductFolder(c.chosen), c.box);
        EXPECT_EQ(installer::isCancelledChoice(installer::withProductFolder(c.chosen)), c.cancelled) << c.chosen;
    }
    // Only the folder name alone counts as cancelled.
    EXPECT_FALSE(installer::isCancelledChoice("\\velcore26.5"));
    EXPECT_FALSE(installer::isCancelledChoice(" \\velcore26.5\\"));
    EXPECT_FALSE(installer::isCancelledChoice(""));
}

}  // namespace
