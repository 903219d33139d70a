/*
 * Checks the nine values of the uninstall record built from an install folder and a web address.
 * It checks their names, their order and their text, and it checks when the uninstall command gets
 * quotes.
 */
#include <gtest/gtest.h>

#include "installer/uninstall_record.h"

namespace {

TEST(UninstallRecordValues, NineValuesInOrder) {
    // The folder already ends in a backslash, and the expected icon and command paths show that
    // one more is added anyway. The address gains a trailing slash.
    const auto values = installer::uninstallRecordValues("D:\\velcore26.5\\", "https://www.example.com");
    const std::pair<const char*, const char*> expected[] = {
        {"DisplayName", "Decorelle"},
        {"DisplayIcon", "D:\\velcore26.5\\\\vlmlaunch.exe"},
        {"DisplayVersion", "v26.5"},
        {"URLInfoAbout", "https://www.example.com/"},
        {"UninstallString", "D:\\velcore26.5\\\\Uninstall.exe"},
        {"Publisher", "Quellant"},
        {"lujing", "D:\\velcore26.5\\"},
        {"chushihua", "no"},
        {"InstallLocation", "D:\\velcore26.5\\"},
    };
    ASSERT_EQ(values.size(), std::size(expected));
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(values[i].name, expected[i].first) << i;
        EXPECT_EQ(values[i].text, expected[i].second) << i;
    }
}

TEST(UninstallRecordValues, UninstallStringQuotedOnlyWithBlank) {
    struct Case {
        const char* folder;
        const char* command;
    } cases[] = {
        {"C:\\My Apps\\velcore26.5\\", "\"C:\\My Apps\\velcore26.5\\\\Uninstall.exe\""},
        {"C:\\Tab\there\\", "\"C:\\Tab\there\\\\Uninstall.exe\""},
        {"C:\\NoBlank\\", "C:\\NoBlank\\\\Uninstall.exe"},
        {"", "\\Uninstall.exe"},
    };
    for (const Case& c : cases) {
        const auto values = installer::uninstallRecordValues(c.folder, "https://s");
        // Index 4 is UninstallString. Quotes appear for a space or a tab (the \t escape) in the
        // folder, and an empty folder still yields a leading backslash before Uninstall.exe.
        EXPECT_EQ(values[4].text, c.command) << c.folder;
        EXPECT_EQ(values[6].text, c.folder);  // the folder itself is never quoted
        EXPECT_EQ(values[1].text, std::string(c.folder) + "\\vlmlaunch.exe");
    }
}

}  // namespace
