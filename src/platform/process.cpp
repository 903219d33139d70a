/*
 * Starts a program or a batch file with CreateProcessW, then waits for it to end or to become
 * ready for input. A batch file runs under the system folder's cmd.exe. Arguments come from
 * BatchInterpreterArguments, and a plain program's line from QuotedForCommandLine.
 */
#include "platform/process.h"

#include <windows.h>

#include <string>
#include <vector>

#include "platform/scoped_handle_win.h"
#include "platform/process_logic.h"
#include "platform/wide.h"

namespace rt {

namespace {


// The system's own command interpreter (not taken from the environment).
std::wstring CommandInterpreter() {
    wchar_t folder[MAX_PATH + 1] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    // Zero means failure, and a result above MAX_PATH is the size the path would need, so both
    // give no interpreter.
    if (length == 0 || length > MAX_PATH) return std::wstring();
    return std::wstring(folder) + L"\\cmd.exe";
}

}  // namespace

bool RunProgram(const Text& path, bool wait, int showMode) {
    if (path.empty()) return false;
    std::wstring application;
    std::wstring commandLine;
    // The application name is the full path, so blanks in the path cannot make the system pick a
    // shorter program name.
    if (IsBatchFilePath(path)) {
        // The interpreter would start and fail; a missing batch starts nothing, like a program.
        const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
        application = CommandInterpreter();
        if (application.empty()) return false;
        commandLine = L"cmd.exe " + Wide(BatchInterpreterArguments(path));
    } else {
        application = Wide(path);
        commandLine = Wide(QuotedForCommandLine(path));
    }
    // CreateProcessW may write into its command line, so it gets a writable, NUL-terminated copy.
    std::vector<wchar_t> writable(commandLine.begin(), commandLine.end());
    writable.push_back(L'\0');

    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    // Any mode other than kShowHidden shows the window normally.
    startup.wShowWindow = static_cast<WORD>(showMode == kShowHidden ? SW_HIDE : SW_SHOWNORMAL);
    PROCESS_INFORMATION started = {};
    if (!CreateProcessW(application.c_str(), writable.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &started))
        return false;
    // Both handles CreateProcessW returns are held here and are never handed to the caller.
    win::KernelHandle process(started.hProcess);
    win::KernelHandle thread(started.hThread);
    if (wait) {
        WaitForSingleObject(process.get(), INFINITE);
    } else {
        // The result is not checked, so a timeout or a program without input still counts as
        // started.
        WaitForInputIdle(process.get(), 1000);
    }
    return true;
}

}  // namespace rt
