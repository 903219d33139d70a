// The clean-up batch written, run hidden and waited for, on Wine's real files and processes.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <list>
#include <string>

#include "cleanup_scratch.h"
#include "installer/cleanup_batch.h"
#include "installer/constants.h"
#include "registry/registry_access.h"
#include "support/host_link.h"

namespace {

using cleanup_test::Exists;
using cleanup_test::MakeFile;
using cleanup_test::MakeFolder;
using cleanup_test::Scratch;

// Fills `folder` with files, a sub-folder, a read-only file and a dot-name.
void FillEarlierInstallation(const rt::Text& folder) {
    MakeFolder(folder);
    MakeFile(folder + "\\vlmdecora.exe");
    MakeFile(folder + "\\.settings");
    // The third argument makes this file read-only, so removal also has to handle read-only files.
    MakeFile(folder + "\\readonly.dll", "x", true);
    MakeFolder(folder + "\\piugins");
    MakeFile(folder + "\\piugins\\lyttools.exe");
}

TEST(RunCleanupBatch, RemovesTheFolderWaitsAndLeavesTheBatchInTheTemporaryFolder) {
    Scratch scratch("batch");
    // One case has a space in its path and no trailing backslash. The other ends in a backslash.
    const rt::Text cases[] = {scratch / "old install\\velcore26.5", scratch / "plain\\velcore26.5\\"};
    for (const rt::Text& earlier : cases) {
        // Only the parent is made here. The earlier installation itself is filled on the next
        // line.
        MakeFolder(earlier.substr(0, earlier.find("\\velcore26.5")));
        FillEarlierInstallation(earlier);
        rt::Text folder = earlier;
        // The folder is passed by reference and comes back with a trailing backslash added when it
        // had none.
        const rt::Text batchPath = installer::runCleanupBatchFor(folder);
        const rt::Text withBackslash = rt::EndsWithBackslash(earlier) ? earlier : earlier + "\\";
        EXPECT_EQ(folder, withBackslash);
        // The folder is already gone when the call returns, so the call waits for the batch to
        // finish.
        EXPECT_FALSE(Exists(earlier)) << earlier;

        // "<temp><stamp>_Speed.bat", holding exactly the two lines.
        const rt::Text temp = installer::tempFolder();
        ASSERT_EQ(batchPath.compare(0, temp.size(), temp), 0) << batchPath;
        const rt::Text name = batchPath.substr(temp.size());
        // The name is a stamp of digits and dashes followed by the 10 characters of "_Speed.bat".
        ASSERT_GT(name.size(), 10u);
        ASSERT_EQ(name.substr(name.size() - 10), "_Speed.bat");
        const rt::Text stamp = name.substr(0, name.size() - 10);
        EXPECT_EQ(stamp.find_first_not_of("-0123456789"), rt::Text::npos) << stamp;
        EXPECT_TRUE(Exists(batchPath));
        // The stamp read from the name is fed back to cleanupBatchText to rebuild the exact text.
        EXPECT_EQ(cleanup_test::ReadFile(batchPath), installer::cleanupBatchText(withBackslash, stamp));
        // The batch stays behind after running, so the test deletes it.
        DeleteFileW(rt::Wide(batchPath).c_str());
    }
}

TEST(RunCleanupBatch, WritesNothingWhenThereIsNothingItMayRemove) {
    Scratch scratch("nobatch");
    MakeFolder(scratch / "foreign");
    MakeFile(scratch / "foreign\\mine.txt");
    MakeFolder(scratch / "a&b");
    FillEarlierInstallation(scratch / "a&b\\velcore26.5");
    MakeFolder(scratch / "p%TEMP%q");
    FillEarlierInstallation(scratch / "p%TEMP%q\\velcore26.5");
    // Each folder must give an empty path and keep its listed file. The folders are: empty,
    // missing, not an installation, an ampersand in the path, a percent pair in the path, a drive
    // root, and the system folder.
    struct Case { rt::Text folder; rt::Text keeps; } cases[] = {
        {"", ""},
        {scratch / "missing\\velcore26.5", ""},
        {scratch / "foreign", scratch / "foreign\\mine.txt"},            // not the product's own
        {scratch / "a&b\\velcore26.5", scratch / "a&b\\velcore26.5\\vlmdecora.exe"},  // would split the command
        {scratch / "p%TEMP%q\\velcore26.5", scratch / "p%TEMP%q\\velcore26.5\\vlmdecora.exe"},
        {"C:\\", ""},
        {"C:\\windows", "C:\\windows\\system32"},
    };
    for (auto& c : cases) {
        rt::Text folder = c.folder;
        EXPECT_EQ(installer::runCleanupBatchFor(folder), "") << c.folder;
        if (!c.keeps.empty()) {
            EXPECT_TRUE(Exists(c.keeps)) << c.keeps;
        }
    }
}

// Some command interpreters' Rd follows links inside the folder and deletes what they lead to, or,
// given a path beyond MAX_PATH, deletes in its own current folder instead: a folder holding
// either gets no batch. The limit is the longest full path the ordinary file functions take.
TEST(RunCleanupBatch, NoBatchForAFolderHoldingALinkOrAPathBeyondTheLimit) {
    Scratch scratch("nobatch-links");
    MakeFolder(scratch / "victim");
    MakeFile(scratch / "victim\\keep.txt", "other's");
    MakeFile(scratch / "single.txt", "other's");
    std::list<testing_support::HostLink> links;
    // A file in the folder whose full path is `length` characters long.
    const auto ofFullLength = [](const rt::Text& folder, std::size_t length) {
        // Pads the file name so that folder, backslash and name together make `length` UTF-16
        // characters. For example, a 100-character folder and 259 give a 158-character name.
        return folder + "\\" + rt::Text(length - rt::Wide(folder).size() - 1, 'n');
    };
    struct Row {
        const char* what;
        std::function<void(const rt::Text& folder)> plant;
        bool batch;
    } rows[] = {
        {"a path of the longest length", [&](const rt::Text& f) { MakeFile(ofFullLength(f, 259)); }, true},
        {"a path one character longer", [&](const rt::Text& f) { MakeFile(ofFullLength(f, 260)); }, false},
        {"a deeper path one character longer",
         [&](const rt::Text& f) {
             MakeFolder(f + "\\piugins");
             MakeFile(ofFullLength(f + "\\piugins", 260));
         },
         false},
        {"a link to a folder", [&](const rt::Text& f) { links.emplace_back(f + "\\piugins\\linked", scratch / "victim"); },
         false},
        {"a link to a file", [&](const rt::Text& f) { links.emplace_back(f + "\\single.txt", scratch / "single.txt"); },
         false},
    };
    int made = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const rt::Text parent = scratch / ("case" + std::to_string(++made));
        const rt::Text earlier = parent + "\\velcore26.5";
        MakeFolder(parent);
        FillEarlierInstallation(earlier);
        row.plant(earlier);
        rt::Text folder = earlier;
        const rt::Text batch = installer::runCleanupBatchFor(folder);
        EXPECT_EQ(!batch.empty(), row.batch);
        // When a batch ran, the installation is gone. Otherwise its files are left in place.
        EXPECT_EQ(Exists(earlier + "\\vlmdecora.exe"), !row.batch);
        if (!batch.empty()) DeleteFileW(rt::Wide(batch).c_str());
        // Drops this row's links before the next row is planted.
        links.clear();
    }
    // The targets of the links, outside the folder, keep their contents.
    EXPECT_EQ(cleanup_test::ReadFile(scratch / "victim\\keep.txt"), "other's");
    EXPECT_EQ(cleanup_test::ReadFile(scratch / "single.txt"), "other's");
}

// The folder named by the uninstall record's "lujing" value.
TEST(RunCleanupBatch, ReadsTheEarlierFolderFromTheUninstallRecord) {
    Scratch scratch("record");
    const rt::Text earlier = scratch / "velcore26.5";
    FillEarlierInstallation(earlier);
    const wchar_t kRecord[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\velassist";
    const std::wstring value = rt::Wide(earlier);
    // The byte size counts the terminating null: (length + 1) wide characters.
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kRecord, L"lujing", REG_SZ, value.c_str(),
                              static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
    registry::RegistryAccess access;
    registry::RegistryAccess* const previous = registry::g_registryAccess;
    // The global registry access is swapped for a real one around the call and restored
    // afterwards.
    registry::g_registryAccess = &access;
    // Checks that kUninstallKeyPath and kFolderValueName read back the "lujing" value written
    // above.
    EXPECT_EQ(access.readText(installer::kUninstallKeyPath, installer::kFolderValueName), earlier);
    installer::runCleanupBatch();
    registry::g_registryAccess = previous;
    RegDeleteTreeW(HKEY_CURRENT_USER, kRecord);
    EXPECT_FALSE(Exists(earlier));
}

}  // namespace
