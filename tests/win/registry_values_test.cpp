// Reading and writing values through RegistryAccess, on Wine's real registry. Stored data is
// checked with the platform's own functions, independently of the class.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>

#include "platform/runtime.h"
#include "platform/wide.h"
#include "registry/registry_access.h"
#include "support/registry_probe.h"

namespace {

using registry::Bytes;
using registry::Text;
using testsupport::ReadRawValue;
using testsupport::WriteRawValue;
using testsupport::Wire;

// Each int is cut to its low eight bits, so 0xFF stays 255, while 256 would become 0.
Bytes B(std::initializer_list<int> values) {
    Bytes out;
    for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

// Every test gets a fresh ScratchKey. path is its textual form for RegistryAccess, and sub is the
// wide subkey under HKEY_CURRENT_USER for the raw probe functions. Members are initialised in
// declaration order, so scratch must stay above path and sub.
class RegistryValues : public testing::Test {
protected:
    testsupport::ScratchKey scratch{L"Values"};
    registry::RegistryAccess access;
    const Text path = scratch.path();
    const std::wstring sub = scratch.sub();
};

// ---- texts ----

TEST_F(RegistryValues, WriteTextStoresTheBytesWithoutNul) {
    ASSERT_TRUE(access.writeText(path, "t", "abc"));
    const testsupport::RawValue wide = ReadRawValue(HKEY_CURRENT_USER, sub, L"t");
    EXPECT_EQ(wide.type, static_cast<DWORD>(REG_SZ));
    // The wide read equals Wire(L"abc") and the ANSI read equals three bytes, so neither view
    // holds a terminating NUL. readValue returns the same three bytes with type kRegSz.
    EXPECT_EQ(wide.data, Wire(L"abc"));
    const testsupport::RawValue ansi = ReadRawValue(HKEY_CURRENT_USER, sub, L"t", false);
    EXPECT_EQ(ansi.data, Wire({'a', 'b', 'c'}));
    int type = -1;
    EXPECT_EQ(access.readValue(path, "t", &type), B({'a', 'b', 'c'}));
    EXPECT_EQ(type, registry::kRegSz);
    EXPECT_EQ(access.readText(path, "t"), "abc");
}

// The text travels as code-page-936 bytes. Three characters are stored as three UTF-16 units, yet
// readValue returns six bytes, and readText gives back the written text unchanged.
TEST_F(RegistryValues, TextsCrossAsCodePage936) {
    const Text chinese = "根目录";  // B8 F9 C4 BF C2 BC
    ASSERT_TRUE(access.writeText(path, "名字", chinese));
    EXPECT_EQ(ReadRawValue(HKEY_CURRENT_USER, sub, L"\u540D\u5B57").data, Wire(L"\u6839\u76EE\u5F55"));
    EXPECT_EQ(access.readValue(path, "名字").size(), 6u);
    EXPECT_EQ(access.readText(path, "名字"), chinese);
}

TEST_F(RegistryValues, ReadTextTable) {
    const struct {
        const wchar_t* name;
        DWORD type;
        std::vector<BYTE> stored;
        Text text;
    } cases[] = {
        {L"withNul", REG_SZ, Wire(std::wstring(L"abc", 4)), "abc"},
        {L"innerNul", REG_SZ, Wire(std::wstring(L"ab\0cd", 5)), "ab"},
        {L"dword65", REG_DWORD, Wire({65, 0, 0, 0}), "A"},
        {L"empty", REG_SZ, {}, ""},
        {L"binary", REG_BINARY, Wire({'x', 'y'}), "xy"},
        {L"expand", REG_EXPAND_SZ, Wire(L"%TEMP%\\x"), "%TEMP%\\x"},
    };
    // Each value is stored with the platform call and then read both ways. readText and
    // readExpandText agree for every type here. Reading stops at the first NUL ("ab" from
    // "ab\0cd"), a DWORD of 65 reads as "A", and binary bytes are taken as text.
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteRawValue(HKEY_CURRENT_USER, sub, c.name, c.type, c.stored.data(),
                           static_cast<DWORD>(c.stored.size())));
        const std::wstring w(c.name);
        const Text name(w.begin(), w.end());
        EXPECT_EQ(access.readText(path, name), c.text) << name;
        EXPECT_EQ(access.readExpandText(path, name), c.text) << name;
    }
    // A missing value and a missing key both yield empty text, not a failure.
    EXPECT_EQ(access.readText(path, "missing"), "");
    EXPECT_EQ(access.readText(path + "\\NoSuchKey", "t"), "");
}

TEST_F(RegistryValues, ExpandTextIsStoredAndReadUnexpanded) {
    // The variable reference is stored as written under REG_EXPAND_SZ, and readExpandText returns
    // it without substituting the variable.
    ASSERT_TRUE(access.writeExpandText(path, "e", "%SystemRoot%\\x"));
    const testsupport::RawValue raw = ReadRawValue(HKEY_CURRENT_USER, sub, L"e");
    EXPECT_EQ(raw.type, static_cast<DWORD>(REG_EXPAND_SZ));
    EXPECT_EQ(raw.data, Wire(L"%SystemRoot%\\x"));
    EXPECT_EQ(access.readExpandText(path, "e"), "%SystemRoot%\\x");
}

// ---- multi-line texts ----

TEST_F(RegistryValues, MultiTextTable) {
    const struct {
        Text written;
        std::wstring stored;
        Text read;
    } cases[] = {
        {"a\r\nb", std::wstring(L"a\0b\0\0", 5), "a\r\nb\r\n\r\n"},
        {"", std::wstring(L"\0\0", 2), "\r\n\r\n"},
        {"a\rb\nc", std::wstring(L"a\rb\nc\0\0", 7), "a\rb\nc\r\n\r\n"},
    };
    // Writing splits at CR LF only, since a lone CR or LF stays inside a string. Each string ends
    // in NUL and one more NUL closes the list. Reading turns every NUL into CR LF, so "a\0b\0\0"
    // comes back as "a\r\nb\r\n\r\n" and "\0\0" comes back as "\r\n\r\n".
    for (const auto& c : cases) {
        ASSERT_TRUE(access.writeMultiText(path, "m", c.written));
        const testsupport::RawValue raw = ReadRawValue(HKEY_CURRENT_USER, sub, L"m");
        EXPECT_EQ(raw.type, static_cast<DWORD>(REG_MULTI_SZ));
        EXPECT_EQ(raw.data, Wire(c.stored)) << c.written;
        EXPECT_EQ(access.readMultiText(path, "m"), c.read) << c.written;
    }
    // The ANSI view of the first case: a NUL b NUL NUL.
    ASSERT_TRUE(access.writeMultiText(path, "m", "a\r\nb"));
    // readBinary sees the ANSI form, with one byte per character and the same NULs.
    EXPECT_EQ(access.readBinary(path, "m"), B({'a', 0, 'b', 0, 0}));
    EXPECT_EQ(ReadRawValue(HKEY_CURRENT_USER, sub, L"m", false).data, Wire({'a', 0, 'b', 0, 0}));
}

// ---- numbers and bytes ----

TEST_F(RegistryValues, ReadNumberTable) {
    const struct {
        const wchar_t* name;
        DWORD type;
        std::vector<BYTE> stored;
        std::int32_t number;
    } cases[] = {
        {L"sz12", REG_SZ, Wire(L"12"), 12849},
        {L"sz12nul", REG_SZ, Wire(std::wstring(L"12", 3)), 12849},
        {L"ff", REG_BINARY, Wire({0xFF}), 255},
        {L"eight", REG_BINARY, Wire({1, 2, 3, 0x84, 5, 6, 7, 8}), static_cast<std::int32_t>(0x84030201u)},
        {L"minus", REG_DWORD, Wire({0xFB, 0xFF, 0xFF, 0xFF}), -5},
        {L"empty", REG_BINARY, {}, 0},
    };
    // readNumber takes up to the first four bytes of the ANSI view as a little-endian signed
    // integer, whatever the type. Text "12" gives bytes 31 32, which is 0x3231 or 12849, with or
    // without the NUL. 0xFF alone gives 255. Of eight bytes only 01 02 03 84 count, giving
    // negative 0x84030201. No bytes gives 0.
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteRawValue(HKEY_CURRENT_USER, sub, c.name, c.type, c.stored.data(),
                           static_cast<DWORD>(c.stored.size())));
        const std::wstring w(c.name);
        EXPECT_EQ(access.readNumber(path, Text(w.begin(), w.end())), c.number) << Text(w.begin(), w.end());
    }
    // A missing value reads as 0, the same as empty data.
    EXPECT_EQ(access.readNumber(path, "missing"), 0);
}

TEST_F(RegistryValues, WriteIntegerStoresFourLittleEndianBytes) {
    // -2 is stored as REG_DWORD in two's complement, FE FF FF FF, and reads back as -2.
    ASSERT_TRUE(access.writeInteger(path, "n", -2));
    const testsupport::RawValue raw = ReadRawValue(HKEY_CURRENT_USER, sub, L"n");
    EXPECT_EQ(raw.type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(raw.data, Wire({0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(access.readNumber(path, "n"), -2);
}

TEST_F(RegistryValues, BinaryRoundTripsAndEmptyDataKeepsItsType) {
    const Bytes data = B({0, 1, 0xFF, 0, 0x5C});
    ASSERT_TRUE(access.writeBinary(path, "b", data));
    EXPECT_EQ(ReadRawValue(HKEY_CURRENT_USER, sub, L"b").data, Wire({0, 1, 0xFF, 0, 0x5C}));
    EXPECT_EQ(access.readBinary(path, "b"), data);

    // Empty data still creates the value: it is found, typed REG_BINARY, holds zero bytes, and
    // readValue reports kRegBinary.
    ASSERT_TRUE(access.writeBinary(path, "e", Bytes()));
    const testsupport::RawValue raw = ReadRawValue(HKEY_CURRENT_USER, sub, L"e");
    EXPECT_TRUE(raw.found);
    EXPECT_EQ(raw.type, static_cast<DWORD>(REG_BINARY));
    EXPECT_TRUE(raw.data.empty());
    int type = -1;
    EXPECT_EQ(access.readValue(path, "e", &type), Bytes());
    EXPECT_EQ(type, registry::kRegBinary);
}

// ---- raw writes ----

TEST_F(RegistryValues, WriteValueCreatesMissingKeysAndDefaultsToRegNone) {
    // The scratch key is absent, so this one call must create the scratch key, A and B. Without a
    // type argument the value is stored as REG_NONE.
    ASSERT_FALSE(testsupport::KeyExists(HKEY_CURRENT_USER, sub));
    ASSERT_TRUE(access.writeValue(path + "\\A\\B", "v", B({1, 2})));
    const testsupport::RawValue raw = ReadRawValue(HKEY_CURRENT_USER, sub + L"\\A\\B", L"v");
    EXPECT_TRUE(raw.found);
    EXPECT_EQ(raw.type, static_cast<DWORD>(REG_NONE));
    EXPECT_EQ(raw.data, Wire({1, 2}));

    // An empty name writes the key's default value, and type 3 is stored as REG_BINARY. A path
    // with the abbreviated root fails.
    ASSERT_TRUE(access.writeValue(path, "", B({7}), 3));
    EXPECT_EQ(ReadRawValue(HKEY_CURRENT_USER, sub, L"").type, static_cast<DWORD>(REG_BINARY));
    EXPECT_FALSE(access.writeValue("HKCU\\Software\\DecorelleTests", "v", B({1})));
}

TEST_F(RegistryValues, WriteValueUnderRoot) {
    const struct {
        int root;
        HKEY hkey;
        const wchar_t* prefix;  // HKEY_USERS has writable keys only below a user
        std::optional<int> type;
        DWORD storedType;
    } cases[] = {
        {1, HKEY_CLASSES_ROOT, L"", std::nullopt, REG_SZ},
        {2, HKEY_CURRENT_CONFIG, L"", std::nullopt, REG_SZ},
        {3, HKEY_CURRENT_USER, L"", std::nullopt, REG_SZ},
        {3, HKEY_CURRENT_USER, L"", 3, REG_BINARY},
        {4, HKEY_LOCAL_MACHINE, L"", std::nullopt, REG_SZ},
        {5, HKEY_USERS, L".DEFAULT\\", std::nullopt, REG_SZ},
    };
    // Roots 1 to 5 map to the handles in the table. Without a type, "hi" is stored as REG_SZ wide
    // text. With type 3 it is stored as the two raw bytes. Cleanup deletes the tree, then each
    // parent with RegDeleteKeyW, which leaves a parent that still has other subkeys.
    for (const auto& c : cases) {
        const std::wstring prefix = c.prefix;
        const std::wstring wideSub = prefix + testsupport::kScratchBase + L"\\UnderRoot";
        const Text textSub = rt::Narrow(wideSub);
        EXPECT_TRUE(access.writeValueUnderRoot(c.root, textSub, "u", B({'h', 'i'}), c.type)) << c.root;
        const testsupport::RawValue raw = ReadRawValue(c.hkey, wideSub, L"u");
        EXPECT_TRUE(raw.found) << c.root;
        EXPECT_EQ(raw.type, c.storedType) << c.root;
        EXPECT_EQ(raw.data, c.storedType == REG_SZ ? Wire(L"hi") : Wire({'h', 'i'})) << c.root;
        RegDeleteTreeW(c.hkey, wideSub.c_str());
        RegDeleteKeyW(c.hkey, (prefix + testsupport::kScratchBase).c_str());
        RegDeleteKeyW(c.hkey, (prefix + L"Software\\DecorelleTests").c_str());
    }
}

// Runs only in the death test's child. The hook prints its marker only for fatal error 9 with the
// expected caption and error icon, then returns IDOK so ending can go on. Reaching "returned"
// means writeValueUnderRoot came back, which the death test does not expect.
void WriteUnderBadRoot(int root) {
    rt::ScopedMessageBoxHook hook([](const Text& text, const Text& caption, unsigned flags) {
        if (text == rt::FatalErrorText(9, Text()) && caption == "错误" && (flags & MB_ICONERROR)) {
            std::fprintf(stderr, "fatal box 9\n");
        }
        return IDOK;
    });
    registry::RegistryAccess access;
    access.writeValueUnderRoot(root, "Software\\DecorelleTests\\Registry\\BadRoot", "v", Bytes());
    std::fprintf(stderr, "returned\n");
}

TEST(RegistryValuesDeathTest, RootOutsideOneToFiveIsFatalErrorNine) {
    // 0, 6 and -1 lie on both sides of the accepted range.
    for (int root : {0, 6, -1}) {
        EXPECT_EXIT(WriteUnderBadRoot(root), testing::ExitedWithCode(-1), "fatal box 9") << root;
    }
}

// ---- tests and flushing ----

TEST_F(RegistryValues, HasValueTable) {
    ASSERT_TRUE(access.writeBinary(path, "b256", Bytes(256, 0xAB)));
    ASSERT_TRUE(access.writeBinary(path, "b257", Bytes(257, 0xAB)));
    ASSERT_TRUE(access.writeText(path + "\\WithDefault", "", "d"));
    testsupport::MakeKey(HKEY_CURRENT_USER, sub + L"\\NoValues");
    const struct {
        Text path;
        std::optional<Text> name;
        bool expected;
    } cases[] = {
        {path + "\\NoValues", std::nullopt, true},
        {path + "\\NoValues", Text(), false},
        {path + "\\WithDefault", Text(), true},
        {path + "\\Missing", std::nullopt, false},
        {path + "\\Missing", Text("b256"), false},
        {path, Text("b256"), true},
        {path, Text("b257"), false},  // read into a 256-byte buffer: longer data does not fit
        {path, Text("B256"), true},   // value names ignore case on the platform
        {path, Text("nothing"), false},
    };
    // With no name, hasValue only needs the key to open, so a key without values counts. An empty
    // name asks for the default value, found only where one was written. A missing key is false
    // either way.
    for (const auto& c : cases) {
        EXPECT_EQ(access.hasValue(c.path, c.name), c.expected) << c.path << " / " << c.name.value_or("(none)");
    }
}

TEST_F(RegistryValues, FlushKey) {
    testsupport::MakeKey(HKEY_CURRENT_USER, sub);
    // flushKey needs the key to open: an existing key flushes, while a missing key or an
    // abbreviated root gives false.
    EXPECT_TRUE(access.flushKey(path));
    EXPECT_FALSE(access.flushKey(path + "\\Missing"));
    EXPECT_FALSE(access.flushKey("HKCU\\Software"));
}

}  // namespace
