// Stand-in processes for the tests that end running copies: a copy of a program (by default the
// stand-in sleeper built beside the tests) in a folder of its own, running under a given name
// until it is ended; whatever still runs when the object goes is ended.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/text.h"
#include "platform/wide.h"
#include "support/scratch_folder.h"

namespace testing_support {

// The folder of the running test program.
inline std::wstring ModuleFolder() {
    wchar_t path[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
    std::wstring full(path, n);
    return full.substr(0, full.find_last_of(L"\\/"));
}

class StandIn {
public:
    // Runs a copy of `program` (a full path) as `name` with `arguments` after its quoted path.
    explicit StandIn(const std::wstring& name, const std::wstring& program = ModuleFolder() + L"\\standin_sleeper.exe",
                     const std::wstring& arguments = L"")
        : folder_(L"standin"), name_(name) {
        const std::wstring path = folder_.wide() + L"\\" + name;
        if (!CopyFileW(program.c_str(), path.c_str(), FALSE)) {
            ADD_FAILURE() << "stand-in program missing: " << rt::Narrow(program);
            return;
        }
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION info{};
        std::wstring commandLine = L"\"" + path + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
        // Wine now and then refuses a start with an internal error while other processes end;
        // a second attempt succeeds.
        DWORD error = 0;
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               folder_.wide().c_str(), &startup, &info)) {
                error = 0;
                break;
            }
            error = GetLastError();
            Sleep(50);
        }
        if (error != 0) {
            ADD_FAILURE() << "cannot start stand-in, error " << error;
            return;
        }
        CloseHandle(info.hThread);
        process_ = info.hProcess;
        id_ = info.dwProcessId;
    }
    ~StandIn() {
        if (!process_) return;
        if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) TerminateProcess(process_, 99);
        WaitForSingleObject(process_, 30000);
        CloseHandle(process_);
    }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    std::int32_t id() const { return static_cast<std::int32_t>(id_); }
    rt::Text name() const { return rt::Narrow(name_); }
    // The exit code once the process has ended (waiting for that); none when it does not end.
    std::optional<DWORD> exitCode() const {
        if (!process_ || WaitForSingleObject(process_, 30000) != WAIT_OBJECT_0) return std::nullopt;
        DWORD code = 0;
        if (!GetExitCodeProcess(process_, &code)) return std::nullopt;
        return code;
    }
    // Ended by the installer: gone, with exit code 0.
    bool endedWithZero() const { return exitCode() == DWORD{0}; }
    bool running() const { return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

private:
    ScratchFolder folder_;
    std::wstring name_;
    HANDLE process_ = nullptr;
    DWORD id_ = 0;
};

using StandIns = std::vector<std::unique_ptr<StandIn>>;

inline StandIns StartStandIns(const std::vector<std::wstring>& names) {
    StandIns started;
    for (const std::wstring& name : names) started.push_back(std::make_unique<StandIn>(name));
    return started;
}

}  // namespace testing_support
