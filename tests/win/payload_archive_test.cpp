// The payload archives carried as resources: their shape, writing them from the mapped
// resource, extracting them, and the stand-in programs they hold.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "platform/archive.h"
#include "platform/files.h"
#include "platform/payload.h"
#include "platform/wide.h"
#include "platform/zip/zip_reader.h"
#include "support/scratch_folder.h"

using testing_support::ScratchFolder;

namespace {

// Reads the archive's central directory and fails the test, without stopping it, unless it opens,
// every entry is deflated (method 8) with the UTF-8 name flag as its only flag, and no name
// repeats. A repeated name collapses in the set, so the set's size drops below the entry count.
std::set<std::string> Names(const rt::EmbeddedBytes& bytes) {
    std::vector<zip::Entry> entries;
    EXPECT_EQ(zip::ReadDirectory(bytes.data, bytes.size, entries), zip::OpenStatus::kOk);
    std::set<std::string> names;
    for (const zip::Entry& e : entries) {
        EXPECT_EQ(e.method, 8) << e.name;
        EXPECT_EQ(e.flags, 0x0800) << e.name;
        names.insert(e.name);
    }
    EXPECT_EQ(names.size(), entries.size());
    return names;
}

// Counts names that end in `extension` and are longer than it, so a bare ".exe" is not counted.
// For example, "wke.dll" against ".dll" has size 7 > 4 and compares from offset 3, so it counts.
std::size_t CountWithExtension(const std::set<std::string>& names, const std::string& extension) {
    std::size_t n = 0;
    for (const std::string& name : names)
        if (name.size() > extension.size() && name.compare(name.size() - extension.size(), extension.size(), extension) == 0) ++n;
    return n;
}

// Pins both archives' contents: exact entry totals, the programs and libraries the other tests
// rely on, and per-extension counts. Changing what an archive carries means changing these
// numbers.
TEST(PayloadArchive, ShapeOfBothArchives) {
    const rt::EmbeddedBytes app = rt::GetPayloadArchive(rt::Payload::Application);
    const rt::EmbeddedBytes tool = rt::GetPayloadArchive(rt::Payload::Companion);
    // Asserting first stops the test before `Names` would read through a null pointer.
    ASSERT_NE(app.data, nullptr);
    ASSERT_NE(tool.data, nullptr);
    const std::set<std::string> appNames = Names(app), toolNames = Names(tool);
    EXPECT_EQ(appNames.size(), 32u);
    EXPECT_EQ(toolNames.size(), 21u);
    for (const char* name : {"vlmlaunch.exe", "Uninstall.exe", "vlmdecora.exe", "wke.dll", "unrar.dll", "krnln.fne"})
        EXPECT_EQ(appNames.count(name), 1u) << name;
    for (const char* name : {"inlyttools.exe", "lyttools.exe", "Uninstall.exe", "unrar.dll"})
        EXPECT_EQ(toolNames.count(name), 1u) << name;
    EXPECT_EQ(CountWithExtension(appNames, ".fne"), 13u);
    EXPECT_EQ(CountWithExtension(appNames, ".fnr"), 2u);
    EXPECT_EQ(CountWithExtension(appNames, ".epk"), 11u);
    EXPECT_EQ(CountWithExtension(appNames, ".exe"), 4u);
    EXPECT_EQ(CountWithExtension(toolNames, ".fne"), 10u);
    EXPECT_EQ(CountWithExtension(toolNames, ".fnr"), 2u);
    EXPECT_EQ(CountWithExtension(toolNames, ".epk"), 5u);
}

TEST(PayloadArchive, WriteBytesToFileFromMemory) {
    ScratchFolder dir(L"payloadwrite");
    const rt::Text path = dir.text() + "\\\\velcore.zip";  // doubled separator, as the installer joins
    const rt::EmbeddedBytes app = rt::GetPayloadArchive(rt::Payload::Application);
    const std::string stale = "stale contents of a leftover archive, to be replaced";
    // Writing a file first means the next write must replace an existing file rather than create
    // one.
    ASSERT_TRUE(rt::WriteBytesToFile(path, rt::Bytes(stale.begin(), stale.end())));
    ASSERT_TRUE(rt::WriteBytesToFile(path, app.data, app.size));
    WIN32_FILE_ATTRIBUTE_DATA info{};
    ASSERT_TRUE(GetFileAttributesExW(rt::Wide(path).c_str(), GetFileExInfoStandard, &info));
    // Joins the high and low 32-bit halves into the 64-bit size, so a truncated or partial write
    // shows up as a size mismatch.
    EXPECT_EQ((static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow, app.size);
    // The edge cases: null with size zero writes an empty file, null with a nonzero size is
    // refused, an empty path is refused, and a missing parent folder is not created, so that write
    // fails.
    EXPECT_TRUE(rt::WriteBytesToFile(dir.text() + "\\empty.bin", nullptr, 0));
    EXPECT_FALSE(rt::WriteBytesToFile(dir.text() + "\\null.bin", nullptr, 5));
    EXPECT_FALSE(rt::WriteBytesToFile("", app.data, app.size));
    EXPECT_FALSE(rt::WriteBytesToFile(dir.text() + "\\missing\\x.zip", app.data, app.size));
}

// Waits (bounded) for a top-level window with `title` of the stand-ins' class; closes it.
bool CloseWindowTitled(const wchar_t* title) {
    // Polls 300 times at 50 ms, about 15 seconds, for a window of that class and title. The
    // process is opened for waiting before WM_CLOSE is posted, then given up to 10 seconds to
    // exit. It returns true as soon as the window is found, even if the process could not be
    // opened or outlives the wait.
    for (int i = 0; i < 300; ++i) {
        if (HWND window = FindWindowW(L"DecorelleStandIn", title)) {
            DWORD pid = 0;
            GetWindowThreadProcessId(window, &pid);
            HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
            PostMessageW(window, WM_CLOSE, 0, 0);
            if (process) {
                WaitForSingleObject(process, 10000);
                CloseHandle(process);
            }
            return true;
        }
        Sleep(50);
    }
    return false;
}

bool Start(const std::wstring& program) {
    // Quoting the path keeps a program in a folder with a blank in its name as one argument.
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, so it gets the mutable buffer of a non-const
    // string.
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    // Both handles are closed at once; only whether the program started is reported, and the
    // window search finds it later.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

TEST(PayloadArchive, ExtractedProgramsOpenTheirWindows) {
    // A folder with a blank in its name: the launchers must not split their path.
    ScratchFolder dir(L"payload extract");
    // `install` ends in a backslash and the archive names start with one, so the joined paths
    // carry a doubled separator, as in the write test.
    const rt::Text install = dir.text() + "\\velcore26.5\\";
    const struct { rt::Payload which; const char* file; const char* target; } archives[] = {
        {rt::Payload::Application, "\\velcore.zip", ""},
        {rt::Payload::Companion, "\\piugins.zip", "\\piugins\\"},
    };
    CreateDirectoryW(rt::Wide(install).c_str(), nullptr);
    for (const auto& a : archives) {
        const rt::EmbeddedBytes bytes = rt::GetPayloadArchive(a.which);
        ASSERT_TRUE(rt::WriteBytesToFile(install + a.file, bytes.data, bytes.size));
        // A result of 1 is taken as success. The application archive unpacks into the install
        // folder itself and the companion archive into its own subfolder.
        EXPECT_EQ(rt::ExtractArchive("ZIP压缩1", install + a.file, install + a.target), 1);
    }
    // No trailing backslash here, since every program path below starts with one.
    const std::wstring folder = rt::Wide(dir.text() + "\\velcore26.5");
    const struct { const wchar_t* program; const wchar_t* title; } programs[] = {
        {L"\\vlmlaunch.exe", L"Decorelle"},           // the launcher starts vlmdecora.exe
        {L"\\Uninstall.exe", L"Decorelle卸载程序"},
        {L"\\piugins\\inlyttools.exe", L"Lytterra"},  // starts lyttools.exe
        {L"\\piugins\\Uninstall.exe", L"Lytterra卸载程序"},
    };
    for (const auto& p : programs) {
        // Each program is started and its window closed before the next starts. For the launchers,
        // the window found belongs to the program they start, so this checks that the launch chain
        // worked.
        ASSERT_TRUE(Start(folder + p.program)) << rt::Narrow(p.program);
        EXPECT_TRUE(CloseWindowTitled(p.title)) << rt::Narrow(p.title);
    }
}

}  // namespace
