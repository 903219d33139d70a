// Started by the race tests: swaps a folder for a link in a tight loop, as another program of
// the same user could while the installer works in the folder.
//   folder_swapper FOLDER STOPFILE
// FOLDER is a real folder and FOLDER.link an existing link (made by the host); the loop renames
// FOLDER to FOLDER.real and FOLDER.link to FOLDER, and back, until STOPFILE exists; then it puts
// the real folder back when it can and ends (code 0 when it swapped at least once).
// The real folder is renamed by this Windows program, so Wine applies the installer's sharing
// modes to it. The link is renamed by the host's "mv": Wine renames what a link leads to, not
// the link.
#include <windows.h>

#include <string>

#include "../support/wine_unix_path.h"

namespace {

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool IsLink(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool Rename(const std::wstring& from, const std::wstring& to) { return MoveFileExW(from.c_str(), to.c_str(), 0); }

// The host's path as a wide text (the test's paths are ASCII).
std::wstring UnixPath(const std::wstring& path) {
    const std::string narrow = testing_support::WineUnixPath(path);
    return std::wstring(narrow.begin(), narrow.end());
}

// Renames the link `from` to `to` through the host; true once it is there (Wine gives no
// process of the host's to wait for). False when it is not there within half a minute (the
// name was taken meanwhile): the swapping must end then, as the link may yet move.
bool MoveLink(const std::wstring& from, const std::wstring& to) {
    std::wstring commandLine = L"Z:\\bin\\mv -T \"" + UnixPath(from) + L"\" \"" + UnixPath(to) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(L"Z:\\bin\\mv", commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info))
        return false;
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    for (int wait = 0; wait < 30000; ++wait) {
        if (IsLink(to) && !Exists(from)) return true;
        Sleep(1);
    }
    return false;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) return 2;
    const std::wstring folder = argv[1], real = folder + L".real", link = folder + L".link", stop = argv[2];
    long swaps = 0;
    // Wine would rename what a link leads to: this program renames only the real folder, and
    // only while the link is where it belongs.
    bool linkKnown = true;
    while (!Exists(stop) && linkKnown) {
        if (!IsLink(link) || IsLink(folder) || !Rename(folder, real)) {  // held by the installer
            Sleep(0);
            continue;
        }
        if (MoveLink(link, folder)) {
            ++swaps;
            Sleep(0);
            linkKnown = MoveLink(folder, link);
        } else {
            linkKnown = false;
        }
        while (linkKnown && !Rename(real, folder) && !Exists(stop)) Sleep(0);
    }
    return swaps > 0 ? 0 : 1;
}
