// Deleting key trees and values, on Wine's real registry.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/wide.h"
#include "registry/registry_access.h"
#include "support/registry_probe.h"

namespace {

using registry::Bytes;
using registry::Text;
using testsupport::KeyExists;
using testsupport::MakeKey;
using testsupport::NativeCurrentUserPath;
using testsupport::ScopedLink;
using testsupport::WriteRawValue;

class RegistryDelete : public testing::Test {
protected:
    testsupport::ScratchKey scratch{L"Delete"};
    registry::RegistryAccess access;
    const Text path = scratch.path();
    const std::wstring sub = scratch.sub();
};

// A tree three levels deep below `top`, three sub-keys at each level, with values.
void MakeTree(const std::wstring& top) {
    const BYTE one = 1;
    for (const wchar_t* a : {L"a", L"b", L"c"}) {
        for (const wchar_t* b : {L"x", L"y", L"z"}) {
            for (const wchar_t* c : {L"p", L"q", L"r"}) {
                const std::wstring leaf = top + L"\\" + a + L"\\" + b + L"\\" + c;
                MakeKey(HKEY_CURRENT_USER, leaf);
                WriteRawValue(HKEY_CURRENT_USER, leaf, L"v", REG_BINARY, &one, 1);
            }
        }
    }
    WriteRawValue(HKEY_CURRENT_USER, top, L"", REG_BINARY, &one, 1);
}

TEST_F(RegistryDelete, WholeTreeGoes) {
    MakeTree(sub + L"\\Tree");
    MakeKey(HKEY_CURRENT_USER, sub + L"\\Sibling");
    EXPECT_TRUE(access.deleteKeyTree(path + "\\Tree"));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, sub + L"\\Tree"));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, sub + L"\\Sibling"));
}

TEST_F(RegistryDelete, LinksAreDeletedAsLinksNeverFollowed) {
    // Beside the tree: a key with a sub-key and a value that links inside the tree point at.
    const BYTE one = 1;
    MakeKey(HKEY_CURRENT_USER, sub + L"\\Target\\Inner");
    WriteRawValue(HKEY_CURRENT_USER, sub + L"\\Target", L"v", REG_BINARY, &one, 1);
    MakeKey(HKEY_CURRENT_USER, sub + L"\\Tree\\Plain\\Leaf");
    MakeKey(HKEY_CURRENT_USER, sub + L"\\Tree\\Deep");
    ScopedLink toSibling(sub + L"\\Tree\\ToSibling", NativeCurrentUserPath(sub + L"\\Target"));
    ScopedLink toAncestor(sub + L"\\Tree\\Deep\\ToAncestor", NativeCurrentUserPath(sub));
    ScopedLink named(sub + L"\\Named", NativeCurrentUserPath(sub + L"\\Target"));
    ASSERT_TRUE(toSibling.made() && toAncestor.made() && named.made());
    // The links work: through them the registry reaches their targets.
    ASSERT_TRUE(KeyExists(HKEY_CURRENT_USER, sub + L"\\Tree\\ToSibling\\Inner"));
    ASSERT_TRUE(KeyExists(HKEY_CURRENT_USER, sub + L"\\Tree\\Deep\\ToAncestor\\Target\\Inner"));

    EXPECT_TRUE(access.deleteKeyTree(path + "\\Tree"));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, sub + L"\\Tree"));
    // A key path that names a link deletes the link alone.
    EXPECT_TRUE(access.deleteKeyTree(path + "\\Named"));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, sub + L"\\Named"));

    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, sub + L"\\Target\\Inner"));
    EXPECT_TRUE(testsupport::ReadRawValue(HKEY_CURRENT_USER, sub + L"\\Target", L"v").found);
}

TEST_F(RegistryDelete, ChainsAsDeepAsTheRegistryNestsGoWholeDeeperOnesStay) {
    // The walk goes 512 levels below the named key, as deep as the registry lets keys nest.
    const struct {
        int levels;
        bool deleted;
    } cases[] = {{512, true}, {513, false}, {514, false}};
    for (const auto& c : cases) {
        const std::wstring top = sub + L"\\Tree" + std::to_wstring(c.levels);
        std::wstring chain = top;
        for (int level = 0; level < c.levels; ++level) chain += L"\\k";
        MakeKey(HKEY_CURRENT_USER, chain);
        ASSERT_TRUE(KeyExists(HKEY_CURRENT_USER, chain)) << c.levels;
        EXPECT_EQ(access.deleteKeyTree(path + "\\Tree" + std::to_string(c.levels)), c.deleted) << c.levels;
        EXPECT_EQ(KeyExists(HKEY_CURRENT_USER, top), !c.deleted) << c.levels;
        // A chain that is not deleted whole stays whole: every key of it still has its sub-key.
        EXPECT_EQ(KeyExists(HKEY_CURRENT_USER, chain), !c.deleted) << c.levels;
    }
}

TEST(RegistryDeleteUnderRoot, AKeyDirectlyUnderARootGoesThroughTheRootItself) {
    const std::wstring top = L"DecorelleTestsTopLevel";
    RegDeleteTreeW(HKEY_CURRENT_USER, top.c_str());
    MakeKey(HKEY_CURRENT_USER, top + L"\\a\\b");
    registry::RegistryAccess access;
    EXPECT_TRUE(access.deleteKeyTree("HKEY_CURRENT_USER\\DecorelleTestsTopLevel"));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, top));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, L"Software"));
    RegDeleteTreeW(HKEY_CURRENT_USER, top.c_str());
}

TEST_F(RegistryDelete, RefusedOrFailingPathsDeleteNothing) {
    MakeTree(sub + L"\\Kept");
    // A two-byte character whose second byte is the backslash byte.
    const Text trailByte = "\x95\x5C";
    ASSERT_EQ(rt::Wide(trailByte).size(), 1u);
    ASSERT_EQ(rt::Narrow(rt::Wide(trailByte)), trailByte);
    MakeKey(HKEY_CURRENT_USER, sub + L"\\X" + rt::Wide(trailByte));
    const struct {
        Text path;
        const char* why;
    } cases[] = {
        {path + "\\Kept\\", "trailing backslash"},
        {path + "\\X" + trailByte, "last byte 0x5C of a two-byte character"},
        {path + "\\Missing", "missing key under an existing parent"},
        {path + "\\NoParent\\Missing", "missing parent"},
        {"HKEY_CURRENT_USER", "root alone"},
        {"HKEY_CURRENT_USER\\", "root and backslash"},
        {"HKCU\\Software\\DecorelleTests\\Registry\\Delete\\Kept", "unknown root"},
        {"", "empty path"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(access.deleteKeyTree(c.path)) << c.why;
        EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, sub + L"\\Kept\\c\\z\\r")) << c.why;
        EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, sub + L"\\X" + rt::Wide(trailByte))) << c.why;
    }
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, L"Software"));
}

TEST_F(RegistryDelete, BackslashInsideACharacterIsNoSeparator) {
    // The key "\x95\x5C" "B" is split off whole: its 0x5C byte is part of a character.
    const Text name = "\x95\x5C" "B";
    MakeKey(HKEY_CURRENT_USER, sub + L"\\" + rt::Wide(name) + L"\\Inner");
    EXPECT_TRUE(access.deleteKeyTree(path + "\\" + name));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, sub + L"\\" + rt::Wide(name)));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, sub));
}

TEST_F(RegistryDelete, ASubKeyWhosePathEndsInTheBackslashByteStaysAndSoDoTheKeysAboveIt) {
    // "Y" and the character 95 5C, listed between two sub-keys that go: its path (the key's
    // path, "\", its name) ends in the backslash byte, so it is refused as such a path is.
    const Text refused = "Y\x95\x5C";
    const std::wstring mid = sub + L"\\Tree\\Mid";
    for (const Text& name : {Text("A"), refused, Text("Z")}) {
        MakeKey(HKEY_CURRENT_USER, mid + L"\\" + rt::Wide(name) + L"\\In");
    }
    MakeKey(HKEY_CURRENT_USER, sub + L"\\Tree\\Other\\In");
    registry::TextList names;
    ASSERT_EQ(access.listSubKeys(path + "\\Tree\\Mid", names), 3);
    ASSERT_EQ(std::vector<Text>(names.begin(), names.end()), (std::vector<Text>{"A", refused, "Z"}));

    EXPECT_FALSE(access.deleteKeyTree(path + "\\Tree"));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, mid + L"\\" + rt::Wide(refused) + L"\\In"));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, mid + L"\\A"));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, mid + L"\\Z"));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, sub + L"\\Tree\\Other"));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, sub + L"\\Tree\\Mid"));
}

TEST_F(RegistryDelete, DeleteValueTable) {
    const BYTE one = 1;
    WriteRawValue(HKEY_CURRENT_USER, sub, L"", REG_BINARY, &one, 1);
    WriteRawValue(HKEY_CURRENT_USER, sub, L"named", REG_BINARY, &one, 1);
    WriteRawValue(HKEY_CURRENT_USER, sub, L"kept", REG_BINARY, &one, 1);
    const struct {
        Text path;
        Text name;
        bool expected;
        DWORD valuesAfter;
    } cases[] = {
        {path, "", true, 2},           // the default value
        {path, "", false, 2},          // gone already
        {path, "named", true, 1},
        {path, "missing", false, 1},
        {path + "\\Missing", "kept", false, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(access.deleteValue(c.path, c.name), c.expected) << c.path << " / " << c.name;
        EXPECT_EQ(testsupport::ValueCount(HKEY_CURRENT_USER, sub), c.valuesAfter) << c.path << " / " << c.name;
    }
    EXPECT_TRUE(testsupport::ReadRawValue(HKEY_CURRENT_USER, sub, L"kept").found);
}

}  // namespace
