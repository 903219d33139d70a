// Registry commands by numeric root, checked with raw reads of the real (Wine) registry.
#include <gtest/gtest.h>

#include "platform/registry_commands.h"
#include "platform/wide.h"
#include "support/registry_probe.h"

namespace {

using testsupport::ReadRawValue;
using testsupport::StoredText;

// kBase and kBaseText must name the same key: the commands take the narrow text, while the raw
// probes, SetUp and TearDown use the wide form, so any difference would make the checks look
// somewhere the writes never went.
const std::wstring kBase = L"Software\\DecorelleTests\\record";
const std::string kBaseText = "Software\\DecorelleTests\\record";

class RegistryCommands : public testing::Test {
protected:
    void SetUp() override { testsupport::DeleteTree(HKEY_CURRENT_USER, kBase); }
    // The machine hive is cleared only here, because RootNumbers writes there through root 4;
    // SetUp clears only the current user's tree.
    void TearDown() override {
        testsupport::DeleteTree(HKEY_CURRENT_USER, kBase);
        testsupport::DeleteTree(HKEY_LOCAL_MACHINE, kBase);
    }
};

// Each item is a key path ending in a value name: the part after the last separator becomes the
// value name, and the missing keys before it are created level by level. The cases cover empty
// text, non-ASCII text, a doubled backslash inside the data (which must stay in the data), a name
// whose second byte is 0x5C, and a doubled separator before the name.
TEST_F(RegistryCommands, WritesTextAsRegSzCreatingMissingKeys) {
    struct Case {
        const char* item;
        const char* text;
        const wchar_t* key;
        const wchar_t* name;
    } cases[] = {
        {"\\a\\b\\c\\Plain", "value", L"\\a\\b\\c", L"Plain"},
        {"\\a\\Empty", "", L"\\a", L"Empty"},
        {"\\a\\Chinese", "卸载程序", L"\\a", L"Chinese"},
        {"\\a\\Doubled", "D:\\velcore26.5\\\\Uninstall.exe", L"\\a", L"Doubled"},
        {"\\a\\\x81\x5C", "trail byte", L"\\a", L"乗"},  // 乗 = 81 5C: no separator
        {"\\a\\\\Seam", "x", L"\\a\\", L"Seam"},
    };
    for (const Case& c : cases) {
        // Root 3 is the current user's hive, and every item is appended to kBaseText, so each
        // write lands in the tree SetUp cleared.
        ASSERT_TRUE(rt::WriteRegistryValue(3, kBaseText + c.item, c.text)) << c.item;
        const auto value = ReadRawValue(HKEY_CURRENT_USER, kBase + c.key, c.name);
        ASSERT_TRUE(value.found) << c.item;
        EXPECT_EQ(value.type, static_cast<DWORD>(REG_SZ)) << c.item;
        EXPECT_EQ(value.data, StoredText(c.text)) << c.item;
        // The stored size is the wide text plus its terminating wide character. For example,
        // "value" gives (5 + 1) * 2 = 12 bytes, and the empty text gives 2.
        EXPECT_EQ(value.data.size(), (rt::Wide(c.text).size() + 1) * sizeof(wchar_t)) << c.item;  // NUL counted
    }
}

// Writing "Name" a second time replaces its data in place; "Other", in the same key, must keep its
// own data.
TEST_F(RegistryCommands, ReplacesAnExistingValueAndKeepsOthers) {
    ASSERT_TRUE(rt::WriteRegistryValue(3, kBaseText + "\\Name", "old"));
    ASSERT_TRUE(rt::WriteRegistryValue(3, kBaseText + "\\Other", "kept"));
    ASSERT_TRUE(rt::WriteRegistryValue(3, kBaseText + "\\Name", "new"));
    EXPECT_EQ(ReadRawValue(HKEY_CURRENT_USER, kBase, L"Name").data, StoredText("new"));
    EXPECT_EQ(ReadRawValue(HKEY_CURRENT_USER, kBase, L"Other").data, StoredText("kept"));
}

TEST_F(RegistryCommands, RootNumbers) {
    // 3 and every unknown number mean the current user's hive.
    for (int root : {3, 0, 6, -1, 99}) {
        // The value name carries the root number, for example "Root-1", so each loop pass checks
        // its own value.
        const std::string name = "Root" + std::to_string(root);
        ASSERT_TRUE(rt::WriteRegistryValue(root, kBaseText + "\\" + name, "u")) << root;
        EXPECT_TRUE(ReadRawValue(HKEY_CURRENT_USER, kBase, rt::Wide(name)).found) << root;
    }
    // Root 4 goes to the machine hive, and the next check proves the write did not also land in
    // the user's hive.
    ASSERT_TRUE(rt::WriteRegistryValue(4, kBaseText + "\\Machine", "m"));
    EXPECT_TRUE(ReadRawValue(HKEY_LOCAL_MACHINE, kBase, L"Machine").found);
    EXPECT_FALSE(ReadRawValue(HKEY_CURRENT_USER, kBase, L"Machine").found);
}

TEST_F(RegistryCommands, KeyThatCannotBeMadeReportsFalse) {
    // A key name longer than the registry allows can be neither opened nor created.
    const std::string tooLong(300, 'k');
    // Only the return value is checked here.
    EXPECT_FALSE(rt::WriteRegistryValue(3, kBaseText + "\\" + tooLong + "\\Value", "x"));
}

// The last part of the item is tried first as a value under its parent key. Deleting v1 must leave
// v2 and the key itself in place.
TEST_F(RegistryCommands, DeleteRemovesTheValueElseTheKey) {
    ASSERT_TRUE(rt::WriteRegistryValue(3, kBaseText + "\\k\\v1", "1"));
    ASSERT_TRUE(rt::WriteRegistryValue(3, kBaseText + "\\k\\v2", "2"));
    EXPECT_TRUE(rt::DeleteRegistryItem(3, kBaseText + "\\k\\v1"));
    EXPECT_FALSE(ReadRawValue(HKEY_CURRENT_USER, kBase + L"\\k", L"v1").found);
    EXPECT_TRUE(ReadRawValue(HKEY_CURRENT_USER, kBase + L"\\k", L"v2").found);

    // No value "k" under the parent: the key itself goes, with its values.
    EXPECT_TRUE(rt::DeleteRegistryItem(3, kBaseText + "\\k"));
    EXPECT_FALSE(testsupport::KeyExists(HKEY_CURRENT_USER, kBase + L"\\k"));

    // A key with sub-keys stays; nothing to delete reports false.
    ASSERT_TRUE(rt::WriteRegistryValue(3, kBaseText + "\\p\\q\\v", "x"));
    // A key that has a sub-key is not removed, and the call reports that with false.
    EXPECT_FALSE(rt::DeleteRegistryItem(3, kBaseText + "\\p"));
    EXPECT_TRUE(testsupport::KeyExists(HKEY_CURRENT_USER, kBase + L"\\p\\q"));
    EXPECT_FALSE(rt::DeleteRegistryItem(3, kBaseText + "\\missing"));
    // An empty item names neither a value nor a key.
    EXPECT_FALSE(rt::DeleteRegistryItem(3, ""));
}

}  // namespace
