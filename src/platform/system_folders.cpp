/*
 * Lists the folders the installer must leave alone by asking the shell for each CSIDL folder, then
 * reading two environment variables and the Windows directory. A ProtectedFoldersSnapshot fills
 * its own list once and points the thread-local t_snapshot at it, so GetProtectedFolders on that
 * thread returns a copy of that list instead of asking again; each snapshot restores the pointer
 * it replaced when it ends. ResolveFolderPath turns an existing folder into its final path.
 */
#include "platform/system_folders.h"

#include <windows.h>
#include <shlobj.h>

#include "platform/final_path_win.h"
#include "platform/scoped_handle_win.h"
#include "platform/wide.h"

namespace rt {

namespace {

void AddSpecial(TextList& folders, int csidl) {
    wchar_t buffer[MAX_PATH + 1] = {};
    // CSIDL_FLAG_DONT_VERIFY returns the path even when the folder does not exist; a failure or an
    // empty answer adds nothing.
    if (SUCCEEDED(SHGetFolderPathW(nullptr, csidl | CSIDL_FLAG_DONT_VERIFY, nullptr, SHGFP_TYPE_CURRENT, buffer)) &&
        buffer[0] != L'\0')
        folders.append(Narrow(buffer));
}

void AddEnvironment(TextList& folders, const wchar_t* name) {
    wchar_t buffer[MAX_PATH + 1] = {};
    const DWORD length = GetEnvironmentVariableW(name, buffer, MAX_PATH);
    // The call returns the length copied, or the size needed when the value does not fit, and 0
    // when the variable is unset, so this test keeps only values copied whole.
    if (length > 0 && length < MAX_PATH) folders.append(Narrow(buffer));
}

// Null while no snapshot lives on this thread; otherwise the list of the innermost one.
thread_local const TextList* t_snapshot = nullptr;

TextList AskForProtectedFolders() {
    TextList folders;
    static const int kFolders[] = {
        CSIDL_WINDOWS,           CSIDL_SYSTEM,           CSIDL_SYSTEMX86,
        CSIDL_PROGRAM_FILES,     CSIDL_PROGRAM_FILESX86, CSIDL_PROGRAM_FILES_COMMON,
        CSIDL_PROGRAM_FILES_COMMONX86,
        CSIDL_PROFILE,           CSIDL_DESKTOPDIRECTORY, CSIDL_COMMON_DESKTOPDIRECTORY,
        CSIDL_PERSONAL,          CSIDL_COMMON_DOCUMENTS, CSIDL_APPDATA,
        CSIDL_LOCAL_APPDATA,     CSIDL_COMMON_APPDATA,   CSIDL_STARTMENU,
        CSIDL_COMMON_STARTMENU,  CSIDL_PROGRAMS,         CSIDL_COMMON_PROGRAMS,
    };
    for (int csidl : kFolders) AddSpecial(folders, csidl);
    // A 32-bit process sees the 32-bit Program Files under the usual names; the other one too.
    AddEnvironment(folders, L"ProgramW6432");
    AddEnvironment(folders, L"CommonProgramW6432");
    wchar_t buffer[MAX_PATH + 1] = {};
    const UINT length = GetWindowsDirectoryW(buffer, MAX_PATH);
    if (length > 0 && length <= MAX_PATH) folders.append(Narrow(buffer));
    return folders;
}

}  // namespace

TextList GetProtectedFolders() { return t_snapshot ? *t_snapshot : AskForProtectedFolders(); }

// outer_ keeps the pointer being replaced, so nested snapshots must end in reverse order of
// creation.
ProtectedFoldersSnapshot::ProtectedFoldersSnapshot() : folders_(AskForProtectedFolders()), outer_(t_snapshot) {
    t_snapshot = &folders_;
}

ProtectedFoldersSnapshot::~ProtectedFoldersSnapshot() { t_snapshot = outer_; }

Text ResolveFolderPath(const Text& folder) {
    if (folder.empty()) return Text();
    // FILE_FLAG_BACKUP_SEMANTICS is needed to open a folder at all; attribute access and full
    // sharing keep the open from blocking anyone else's use.
    const win::KernelHandle handle(CreateFileW(Wide(folder).c_str(), FILE_READ_ATTRIBUTES,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle.valid()) return Text();
    return Narrow(win::FinalPathOf(handle.get()));
}

}  // namespace rt
