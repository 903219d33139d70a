// Opening keys by textual path, on Wine's real registry.
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/registry_api.h"
#include "registry/registry_access.h"

namespace {

// Scratch key below HKEY_CURRENT_USER. SetUp and TearDown both delete its whole tree, so each test
// starts without it and leaves nothing behind. The result of the delete is ignored, so an absent
// key is not an error.
const wchar_t kScratch[] = L"Software\\DecorelleTests\\OpenKey";

class OpenKeyTest : public testing::Test {
protected:
    // Deleting before the test as well as after removes what an earlier run left if it ended
    // before TearDown.
    void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, kScratch); }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, kScratch); }
    registry::RegistryAccess access;
};

// Checks with the platform's own call rather than through RegistryAccess, so what the class
// created is confirmed independently of it. The handle is closed only when the open succeeded.
bool KeyExists(HKEY root, const wchar_t* path) {
    HKEY key;
    if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

// Root names must match in letter case, except HKEY_CURRENT_CONFIG, which is accepted in any case
// here. A root followed by a single backslash opens the root itself.
TEST_F(OpenKeyTest, RootNamesAreExactExceptCurrentConfig) {
    EXPECT_TRUE(access.openKey("HKEY_CURRENT_USER\\Software"));
    EXPECT_FALSE(access.openKey("hkey_current_user\\Software"));
    EXPECT_TRUE(access.openKey("HKEY_LOCAL_MACHINE\\Software"));
    EXPECT_TRUE(access.openKey("HKEY_CLASSES_ROOT\\"));
    EXPECT_TRUE(access.openKey("HKEY_USERS\\"));
    EXPECT_TRUE(access.openKey("HKEY_CURRENT_CONFIG\\System"));
    EXPECT_TRUE(access.openKey("hkey_current_config\\System"));
    EXPECT_TRUE(access.openKey("HKEY_Current_Config\\System"));
}

// Each path is rejected during parsing: an abbreviated root, a leading blank, a root with no
// backslash, empty text, a leading backslash and a root name with an extra letter. An unchanged
// call counter shows that no platform function was reached.
TEST_F(OpenKeyTest, MalformedPathsFailWithoutAPlatformCall) {
    const char* paths[] = {"HKCU\\Software", " HKEY_CURRENT_USER\\Software", "HKEY_CURRENT_USER", "",
                           "\\HKEY_CURRENT_USER\\Software", "HKEY_CURRENT_USERX\\Software"};
    for (const char* path : paths) {
        const auto before = rt::reg::PlatformCallCount();
        EXPECT_FALSE(access.openKey(path)) << path;
        EXPECT_EQ(rt::reg::PlatformCallCount(), before) << path;
    }
}

TEST_F(OpenKeyTest, RootAndOneBackslashOpensTheRoot) {
    EXPECT_TRUE(access.openKey("HKEY_CURRENT_USER\\"));
}

TEST_F(OpenKeyTest, SubKeyReachesThePlatformUnchanged) {
    HKEY made;
    ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, L"Software\\DecorelleTests\\OpenKey\\A\\B", &made), ERROR_SUCCESS);
    RegCloseKey(made);
    // The trailing backslash is passed on as it is; the platform accepts it for an existing key.
    const bool platformOpens = [] {
        HKEY key;
        if (RegOpenKeyW(HKEY_CURRENT_USER, L"Software\\DecorelleTests\\OpenKey\\A\\B\\", &key) != ERROR_SUCCESS) return false;
        RegCloseKey(key);
        return true;
    }();
    // The class's result is compared with whatever the platform does with the trailing backslash,
    // so the test holds either way.
    EXPECT_EQ(static_cast<bool>(access.openKey("HKEY_CURRENT_USER\\Software\\DecorelleTests\\OpenKey\\A\\B\\")),
              platformOpens);
    EXPECT_TRUE(access.openKey("HKEY_CURRENT_USER\\Software\\DecorelleTests\\OpenKey\\A\\B"));
}

// Without the second argument, or with false, nothing is created, so A is still absent. With true,
// one call makes both A and B.
TEST_F(OpenKeyTest, CreateMakesEveryMissingKeyOpenMakesNone) {
    const char* path = "HKEY_CURRENT_USER\\Software\\DecorelleTests\\OpenKey\\A\\B";
    EXPECT_FALSE(access.openKey(path));
    EXPECT_FALSE(access.openKey(path, false));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, L"Software\\DecorelleTests\\OpenKey\\A"));
    EXPECT_TRUE(access.openKey(path, true));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, L"Software\\DecorelleTests\\OpenKey\\A"));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, L"Software\\DecorelleTests\\OpenKey\\A\\B"));
}

// createRegistryAccess stores the new object in g_registryAccess. copy gives a distinct object
// whose first pointer-sized word equals the original's. Each object is destroyed and then deleted,
// and the global is cleared so no later code sees a freed object.
TEST(RegistryAccessObject, CreateStoresTheGlobalAndCopySharesTheTable) {
    registry::RegistryAccess* object = registry::createRegistryAccess();
    EXPECT_EQ(object, registry::g_registryAccess);
    registry::RegistryAccess* twin = object->copy();
    EXPECT_NE(twin, object);
    EXPECT_EQ(*reinterpret_cast<void**>(twin), *reinterpret_cast<void**>(object));
    twin->destroy();
    delete twin;
    object->destroy();
    delete object;
    registry::g_registryAccess = nullptr;
}

}  // namespace
