// Handing files to the shell: the default action and the "open" verb start a program.
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/files.h"
#include "platform/shell.h"
#include "platform/shell_open.h"
#include "platform/wide.h"

namespace {

rt::Text TestFolder() {
    wchar_t buffer[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    const rt::Text path = rt::Narrow(buffer);
    return path.substr(0, path.rfind('\\') + 1);
}

void RemoveWhenFree(const rt::Text& path) {
    for (int attempt = 0; attempt < 200 && rt::FileExists(path); ++attempt) {
        if (!rt::RemoveFile(path)) Sleep(50);
    }
}

TEST(ShellExecuteFile, StartsAProgramWithTheDefaultActionOrOpen) {
    const std::optional<rt::Text> verbs[] = {std::nullopt, rt::Text("open")};
    int index = 0;
    for (const auto& verb : verbs) {
        // A copy with a blank in its name: the path is handed over whole.
        const rt::Text program = rt::GetSpecialFolder(11) + "shell open " + std::to_string(index++) + ".exe";
        ASSERT_TRUE(CopyFileW(rt::Wide(TestFolder() + "offer_marker_program.exe").c_str(), rt::Wide(program).c_str(), FALSE));
        EXPECT_TRUE(rt::ShellExecuteFile(program, verb)) << verb.value_or("(default)");
        const rt::Text marker = program + ".ran";
        for (int attempt = 0; attempt < 1200 && !rt::FileExists(marker); ++attempt) Sleep(50);
        EXPECT_TRUE(rt::FileExists(marker)) << verb.value_or("(default)");
        RemoveWhenFree(marker);
        RemoveWhenFree(program);
    }
}

TEST(ShellExecuteFile, AMissingFileIsAFailure) {
    EXPECT_FALSE(rt::ShellExecuteFile(rt::GetSpecialFolder(11) + "no such offer.exe"));
}

}  // namespace
