/*
 * Table test for rt::SplitRegistryItem, which splits at the last backslash into key and value
 * name, dropping only that one backslash. With no separator the key is empty. A 0x5C byte that is
 * the second byte of a code-page-936 character is never a separator.
 */
#include <gtest/gtest.h>

#include "platform/registry_item.h"

namespace {

TEST(SplitRegistryItem, Table) {
    struct Case {
        const char* item;
        const char* key;
        const char* value;
    } cases[] = {
        {"SOFTWARE\\a\\velassist\\DisplayName", "SOFTWARE\\a\\velassist", "DisplayName"},
        {"Name", "", "Name"},
        {"", "", ""},
        {"\\Name", "", "Name"},
        {"Key\\", "Key", ""},
        {"Key\\\\Name", "Key\\", "Name"},
        // 乗 is 81 5C in code page 936: its 0x5C is no separator.
        {"Key\\\x81\x5C", "Key", "\x81\x5C"},
        {"\x81\x5C", "", "\x81\x5C"},
        {"Key\\\x81\x5Cname", "Key", "\x81\x5Cname"},
    };
    // The item itself labels both checks, so a failure names its row.
    for (const Case& c : cases) {
        const rt::RegistryItem parts = rt::SplitRegistryItem(c.item);
        EXPECT_EQ(parts.key, c.key) << c.item;
        EXPECT_EQ(parts.value, c.value) << c.item;
    }
}

}  // namespace
