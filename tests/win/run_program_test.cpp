// Starting programs and batch files whose paths hold blanks.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>

#include "cleanup_scratch.h"
#include "platform/process.h"

namespace {

using cleanup_test::Exists;
using cleanup_test::MakeFile;
using cleanup_test::MakeFolder;
using cleanup_test::Scratch;


// Runs only in a copy of this program started by the test below: it writes its own path into
// the marker file named by the environment.
TEST(RunProgramChild, WritesItsOwnPath) {
    wchar_t marker[MAX_PATH + 1] = {};
    // Without the variable this is an ordinary suite run, so the test skips instead of writing
    // anywhere.
    if (GetEnvironmentVariableW(L"DECORELLE_RUN_PROGRAM_MARKER", marker, MAX_PATH) == 0) GTEST_SKIP();
    wchar_t self[MAX_PATH + 1] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    // Writes the child's own module path, which the parent compares with the copy it asked to
    // start.
    MakeFile(rt::Narrow(marker), rt::Narrow(self));
}

std::wstring OwnPath() {
    wchar_t self[MAX_PATH + 1] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return self;
}

// Sets a variable for the object's lifetime. The destructor deletes the variable rather than
// restoring an earlier value. name_ keeps only the pointer, so the string must outlive the object,
// as the literals used here do.
class EnvironmentOverride {
public:
    EnvironmentOverride(const wchar_t* name, const std::wstring& value) : name_(name) {
        SetEnvironmentVariableW(name, value.c_str());
    }
    ~EnvironmentOverride() { SetEnvironmentVariableW(name_, nullptr); }

private:
    const wchar_t* name_;
};

TEST(RunProgram, APathWithBlanksStartsThatProgramNotTheOneAtItsFirstBlank) {
    // Copies of this program sit at my.exe, where an unquoted command line would be cut at the
    // blank, and at the wanted path. The child inherits both variables, so only RunProgramChild
    // runs there. Because waiting is requested, the marker already exists when RunProgram returns.
    Scratch scratch("run");
    const rt::Text marker = scratch / "marker.txt";
    MakeFolder(scratch / "my prog");
    const rt::Text decoy = scratch / "my.exe";
    const rt::Text wanted = scratch / "my prog\\tool.exe";
    ASSERT_TRUE(CopyFileW(OwnPath().c_str(), rt::Wide(decoy).c_str(), FALSE));
    ASSERT_TRUE(CopyFileW(OwnPath().c_str(), rt::Wide(wanted).c_str(), FALSE));
    EnvironmentOverride filter(L"GTEST_FILTER", L"RunProgramChild.*");
    EnvironmentOverride mark(L"DECORELLE_RUN_PROGRAM_MARKER", rt::Wide(marker));

    ASSERT_TRUE(rt::RunProgram(wanted, true, rt::kShowHidden)) << "error " << GetLastError();
    EXPECT_EQ(cleanup_test::ReadFile(marker), wanted);
}

TEST(RunProgram, ABatchFileWithBlanksRunsThroughTheInterpreterAndIsWaitedFor) {
    // The decoy batch would create decoy.txt. The wanted batch writes wanted.txt and then deletes
    // the gone folder, so checking right after return shows that it ran to its end through the
    // interpreter.
    Scratch scratch("runbat");
    MakeFolder(scratch / "my jobs");
    const rt::Text decoy = scratch / "my.bat";
    const rt::Text wanted = scratch / "my jobs\\job.bat";
    MakeFile(decoy, "echo decoy> \"" + scratch / "decoy.txt" + "\"\r\n");
    MakeFile(wanted, "echo wanted> \"" + scratch / "wanted.txt" + "\"\r\nrd /s /q \"" + scratch / "gone" + "\"");
    MakeFolder(scratch / "gone");
    MakeFile(scratch / "gone\\f.txt", "x", true);

    ASSERT_TRUE(rt::RunProgram(wanted, true, rt::kShowHidden));
    EXPECT_TRUE(Exists(scratch / "wanted.txt"));
    EXPECT_FALSE(Exists(scratch / "gone"));
    EXPECT_FALSE(Exists(scratch / "decoy.txt"));
}

TEST(RunProgram, FalseWhenNothingCanBeStarted) {
    Scratch scratch("runmissing");
    // Empty text, a missing program and a missing program in a missing folder without waiting all
    // return false.
    EXPECT_FALSE(rt::RunProgram("", true, rt::kShowHidden));
    EXPECT_FALSE(rt::RunProgram(scratch / "missing.exe", true, rt::kShowHidden));
    EXPECT_FALSE(rt::RunProgram(scratch / "my prog\\missing.exe", false));
}

}  // namespace
