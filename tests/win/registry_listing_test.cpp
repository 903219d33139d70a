// Listing sub-keys and values and describing a value's type, on Wine's real registry.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "platform/wide.h"
#include "registry/registry_access.h"
#include "support/registry_probe.h"

namespace {

using registry::Bytes;
using registry::Text;
using testsupport::MakeKey;
using testsupport::WriteRawValue;

// Builds Bytes from small integers, keeping each one's low byte, so the tables can write expected
// data as short lists.
Bytes B(std::initializer_list<int> values) {
    Bytes out;
    for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

// The platform's own enumeration order of a key's sub-keys or values (names as Text).
std::vector<Text> PlatformOrder(const std::wstring& sub, bool values) {
    std::vector<Text> names;
    HKEY key;
    // A key that cannot be opened gives an empty list, so a comparison with a listing fails
    // instead of crashing.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, sub.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
    for (DWORD i = 0;; ++i) {
        wchar_t name[16384];
        // length is set again on each pass because the enumeration call replaces it with the
        // name's length, which excludes the NUL. The buffer holds 16384 wide characters.
        DWORD length = 16384;
        const LONG rc = values ? RegEnumValueW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr)
                               : RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr);
        // Any result other than success ends the walk, including the normal end of the list.
        if (rc != ERROR_SUCCESS) break;
        // Names are narrowed with rt::Narrow so they compare directly with the Text the access
        // layer returns.
        names.push_back(rt::Narrow(std::wstring(name, length)));
    }
    RegCloseKey(key);
    return names;
}

// scratch must be declared before path and sub, because their initialisers read it. path is the
// Text form used by the access layer, and sub is the wide form used by the raw probes.
class RegistryListing : public testing::Test {
protected:
    testsupport::ScratchKey scratch{L"Listing"};
    registry::RegistryAccess access;
    const Text path = scratch.path();
    const std::wstring sub = scratch.sub();
};

// ---- sub-keys ----

TEST_F(RegistryListing, ListSubKeysInPlatformOrder) {
    // Mixed case and a non-ASCII name mean the expected order is the platform's own, not a sorted
    // one. Beta's own sub-key Deeper lies one level down, so the count stays 4.
    for (const wchar_t* name : {L"Beta", L"alpha", L"Gamma", L"\u6839"}) MakeKey(HKEY_CURRENT_USER, sub + L"\\" + name);
    MakeKey(HKEY_CURRENT_USER, sub + L"\\Beta\\Deeper");
    registry::TextList names;
    EXPECT_EQ(access.listSubKeys(path, names), 4);
    const std::vector<Text> listed(names.begin(), names.end());
    EXPECT_EQ(listed, PlatformOrder(sub, false));
    EXPECT_NE(std::find(listed.begin(), listed.end(), Text("根")), listed.end());
}

TEST_F(RegistryListing, ASubKeyNameOfTwoHundredFiftySixBytesEndsTheListing) {
    // 128 characters, 256 bytes in code page 936; the key after it is never listed.
    const std::wstring tooLongInBytes(128, L'\u6839');
    // At 128 characters the long name is within the key-name limit, so it can be created, but it
    // is 256 bytes in narrow form.
    for (const std::wstring& name : {std::wstring(L"a"), tooLongInBytes, std::wstring(L"\u9F99")}) {
        MakeKey(HKEY_CURRENT_USER, sub + L"\\" + name);
    }
    ASSERT_EQ(PlatformOrder(sub, false), (std::vector<Text>{"a", rt::Narrow(tooLongInBytes), "龙"}));
    registry::TextList names;
    // The listing stops at the long name, so only "a" is listed. Lists are indexed from 1, so
    // names[1] is the first entry.
    EXPECT_EQ(access.listSubKeys(path, names), 1);
    EXPECT_EQ(names[1], "a");
}

// Each list starts out filled ("old", one data element, type 9) to prove the calls empty it even
// when they return -1. The abbreviated root and the lower-case root are both refused.
TEST_F(RegistryListing, ListsAreEmptiedEvenWhenTheKeyCannotOpen) {
    MakeKey(HKEY_CURRENT_USER, sub + L"\\Empty");
    const struct {
        Text path;
        int expected;
    } cases[] = {
        {path + "\\Empty", 0},
        {path + "\\Missing", -1},
        {"HKCU\\Software", -1},
        {"hkey_current_user\\Software", -1},
    };
    for (const auto& c : cases) {
        registry::TextList names;
        names.append("old");
        registry::BytesList data;
        data.append(B({1}));
        registry::IntList types;
        types.append(9);
        EXPECT_EQ(access.listSubKeys(c.path, names), c.expected) << c.path;
        EXPECT_TRUE(names.empty()) << c.path;
        // names is filled again so listValues also has to empty it; data and types still hold
        // their earlier entries.
        names.append("old");
        EXPECT_EQ(access.listValues(c.path, names, data, types), c.expected) << c.path;
        EXPECT_TRUE(names.empty() && data.empty() && types.empty()) << c.path;
    }
}

// A window whose handler adds one more sub-key when a posted message reaches it.
struct EventProbe {
    // The members are static because the window procedure has no object to reach. dispatched
    // counts handled probe messages, and an empty keyToAdd means no key is added.
    static inline int dispatched = 0;
    static inline std::wstring keyToAdd;
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM w, LPARAM l) {
        // Only this private message number is handled here; every other message goes to default
        // handling.
        if (message == WM_APP + 7) {
            ++dispatched;
            if (!keyToAdd.empty()) MakeKey(HKEY_CURRENT_USER, keyToAdd);
            return 0;
        }
        return DefWindowProcW(window, message, w, l);
    }
};

TEST_F(RegistryListing, PendingEventsRunBetweenNames) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = EventProbe::Proc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"RegistryListingProbe";
    RegisterClassW(&windowClass);
    // HWND_MESSAGE makes a message-only window, so it is never shown and only receives posted
    // messages.
    HWND window = CreateWindowW(L"RegistryListingProbe", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                windowClass.hInstance, nullptr);
    ASSERT_NE(window, nullptr);

    // A key without sub-keys dispatches nothing.
    MakeKey(HKEY_CURRENT_USER, sub + L"\\Empty");
    EventProbe::dispatched = 0;
    EventProbe::keyToAdd.clear();
    PostMessageW(window, WM_APP + 7, 0, 0);
    registry::TextList names;
    // With no names to list, the listing pumps no messages, so dispatched stays 0 and the posted
    // message remains queued until the loop below drains it. Without that drain it would run
    // during the next listing.
    EXPECT_EQ(access.listSubKeys(path + "\\Empty", names), 0);
    EXPECT_EQ(EventProbe::dispatched, 0);
    MSG msg;
    while (PeekMessageW(&msg, window, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);

    // After the first name the handler adds a key that sorts last; the listing goes on and
    // finds it.
    for (const wchar_t* name : {L"K1", L"K2"}) MakeKey(HKEY_CURRENT_USER, sub + L"\\Tree\\" + name);
    EventProbe::dispatched = 0;
    EventProbe::keyToAdd = sub + L"\\Tree\\K9";
    PostMessageW(window, WM_APP + 7, 0, 0);
    // names still holds entries from the call above, so a count of 3 also shows that the old
    // entries were replaced.
    EXPECT_EQ(access.listSubKeys(path + "\\Tree", names), 3);
    // One dispatch shows the message ran during the listing. Because the sub-keys are read by
    // index, the K9 added by the handler is reached as the third name.
    EXPECT_EQ(EventProbe::dispatched, 1);
    EXPECT_EQ(names[3], "K9");
    EventProbe::keyToAdd.clear();
    DestroyWindow(window);
}

// ---- values ----

TEST_F(RegistryListing, ListValuesKeepsOneZeroByteBeyondTheData) {
    // Each expected element is the stored data plus one zero byte, so an empty binary value gives
    // just {0}. Text values come back narrowed: the wide "abc" with its stored NUL gives a, b, c,
    // 0, followed by the extra 0.
    const struct {
        const wchar_t* name;
        DWORD type;
        std::vector<BYTE> stored;
        Bytes element;
    } cases[] = {
        {L"dword5", REG_DWORD, testsupport::Wire({5, 0, 0, 0}), B({5, 0, 0, 0, 0})},
        {L"emptyBinary", REG_BINARY, {}, B({0})},
        {L"abcWithNul", REG_SZ, testsupport::Wire(std::wstring(L"abc", 4)), B({'a', 'b', 'c', 0, 0})},
        {L"chinese", REG_SZ, testsupport::Wire(L"\u6839"), B({0xB8, 0xF9, 0})},
        {L"", REG_BINARY, testsupport::Wire({0xAA}), B({0xAA, 0})},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteRawValue(HKEY_CURRENT_USER, sub, c.name, c.type, c.stored.data(),
                                  static_cast<DWORD>(c.stored.size())));
    }
    registry::TextList names;
    registry::BytesList data;
    registry::IntList types;
    // All five cases are counted, including the default value with the empty name.
    ASSERT_EQ(access.listValues(path, names, data, types), static_cast<int>(std::size(cases)));
    const std::vector<Text> listed(names.begin(), names.end());
    EXPECT_EQ(listed, PlatformOrder(sub, true));
    for (const auto& c : cases) {
        const std::wstring w(c.name);
        // These names are ASCII, so copying character by character gives the same Text. The +1
        // below is there because lists are indexed from 1.
        const Text name(w.begin(), w.end());
        const auto at = std::find(listed.begin(), listed.end(), name);
        ASSERT_NE(at, listed.end()) << name;
        const int index = static_cast<int>(at - listed.begin()) + 1;
        EXPECT_EQ(data[index], c.element) << name;
        EXPECT_EQ(types[index], static_cast<int>(c.type)) << name;
    }
}

TEST_F(RegistryListing, NamesOfTwoHundredFiftySixBytesAreLeftOut) {
    const std::wstring longest(255, L'n');
    const std::wstring tooLong(256, L'n');
    const std::wstring tooLongInBytes(128, L'\u6839');  // 128 characters, 256 bytes in code page 936
    const BYTE one = 1;
    // 255 characters is the longest name kept; the other two reach 256 bytes, one in characters
    // and one through two-byte characters.
    ASSERT_TRUE(WriteRawValue(HKEY_CURRENT_USER, sub, longest, REG_BINARY, &one, 1));
    ASSERT_TRUE(WriteRawValue(HKEY_CURRENT_USER, sub, tooLong, REG_BINARY, &one, 1));
    ASSERT_TRUE(WriteRawValue(HKEY_CURRENT_USER, sub, tooLongInBytes, REG_BINARY, &one, 1));
    // A raw count of 3 shows the registry stored all three values, so the ones missing from the
    // listing were left out by the access layer.
    ASSERT_EQ(testsupport::ValueCount(HKEY_CURRENT_USER, sub), 3u);
    registry::TextList names;
    registry::BytesList data;
    registry::IntList types;
    EXPECT_EQ(access.listValues(path, names, data, types), 1);
    EXPECT_EQ(names[1], Text(255, 'n'));
}

// ---- type descriptions ----

TEST_F(RegistryListing, DescribeValueTypeTable) {
    // Every value stores the same four bytes, whatever its type. The number that ends a
    // description is the type code: REG_SZ 1, REG_NONE 0, REG_BINARY 3, REG_DWORD 4, REG_MULTI_SZ
    // 7. Matching the name is case-sensitive ("name" gives ""), and types 5, 6 and 11 also give
    // "".
    const BYTE four[] = {4, 0, 0, 0};
    const std::wstring longName(256, L'x');
    const struct {
        const wchar_t* key;
        const wchar_t* value;
        DWORD type;
        const char* asked;
        Text expected;
    } cases[] = {
        {L"Sz", L"Name", REG_SZ, "Name", "REG_SZ - 字符串值，值为：1"},
        {L"Sz", L"Name", REG_SZ, "name", ""},
        {L"Sz", L"Name", REG_SZ, "Other", ""},
        {L"None", L"v", REG_NONE, "v", "REG_NONE - 字节集，值为：0"},
        {L"Expand", L"v", REG_EXPAND_SZ, "v", "REG_REG_EXPAND_SZ - 可扩充字符串值，值为：2"},
        {L"Binary", L"v", REG_BINARY, "v", "REG_BINARY - 二进制，值为：3"},
        {L"Dword", L"v", REG_DWORD, "v", "REG_DWORD - DWORD，值为：4"},
        {L"Multi", L"v", REG_MULTI_SZ, "v", "REG_MULTI_SZ - 多字符串值，值为：7"},
        {L"Type5", L"v", 5, "v", ""},
        {L"Type6", L"v", 6, "v", ""},
        {L"Type11", L"v", 11, "v", ""},
        {L"Default", L"", REG_DWORD, "", "REG_DWORD - DWORD，值为：4"},
        // The search ends at a name too long for its buffer: at the first value it gives REG_NONE.
        {L"LongName", longName.c_str(), REG_DWORD, "y", "REG_NONE - 字节集，值为：0"},
    };
    for (const auto& c : cases) {
        const std::wstring key = sub + L"\\" + c.key;
        ASSERT_TRUE(WriteRawValue(HKEY_CURRENT_USER, key, c.value, c.type, four, sizeof four));
        // The sub-key name is narrowed and appended to path, so the access layer reads the same
        // key the raw write used.
        EXPECT_EQ(access.describeValueType(path + "\\" + rt::Narrow(c.key), c.asked), c.expected)
            << rt::Narrow(c.key) << " / " << c.asked;
    }
    // Past another value, a name too long for the buffer still ends the search: a value
    // after it is not found.
    const std::wstring after = sub + L"\\LongNameAfterAnother";
    // The values are written in the order "a", the long name, "y", and the platform order is
    // confirmed below. The empty result, rather than the REG_NONE text, shows that the answer
    // depends on whether another value was seen first.
    for (const std::wstring& name : {std::wstring(L"a"), longName, std::wstring(L"y")}) {
        ASSERT_TRUE(WriteRawValue(HKEY_CURRENT_USER, after, name, REG_DWORD, four, sizeof four));
    }
    ASSERT_EQ(PlatformOrder(after, true), (std::vector<Text>{"a", rt::Narrow(longName), "y"}));
    EXPECT_EQ(access.describeValueType(path + "\\LongNameAfterAnother", "y"), "");
    MakeKey(HKEY_CURRENT_USER, sub + L"\\NoValues");
    // A key with no values and a missing key both give the REG_NONE text, not an empty string.
    EXPECT_EQ(access.describeValueType(path + "\\NoValues", "anything"), "REG_NONE - 字节集，值为：0");
    EXPECT_EQ(access.describeValueType(path + "\\Missing", "anything"), "REG_NONE - 字节集，值为：0");
}

}  // namespace
