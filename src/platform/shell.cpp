/*
 * Finds a system folder by number, or the internet cache folder, as narrow text ending in a
 * backslash; failure or an unknown number gives the empty Text.
 */
#include "platform/shell.h"

#include <windows.h>
#include <shlobj.h>

#include "platform/wide.h"

namespace rt {

Text GetSpecialFolder(int number) {
    // Entry 0 is never read: only numbers 1..8 index this table.
    static const int kCsidl[] = {0, CSIDL_PERSONAL, CSIDL_FAVORITES, CSIDL_DESKTOPDIRECTORY, CSIDL_FONTS,
                                 CSIDL_STARTMENU, CSIDL_PROGRAMS, CSIDL_STARTUP, CSIDL_APPDATA};
    // One wide character more than the calls are told they may use, zero-filled, so the result
    // stays terminated.
    wchar_t buffer[MAX_PATH + 1] = {};
    bool ok = false;
    if (number >= 1 && number <= 8) {
        ok = SHGetSpecialFolderPathW(nullptr, buffer, kCsidl[number], FALSE) != FALSE;
    } else if (number == 9) {
        ok = GetWindowsDirectoryW(buffer, MAX_PATH) > 0;
    } else if (number == 10) {
        ok = GetSystemDirectoryW(buffer, MAX_PATH) > 0;
    } else if (number == 11) {
        ok = GetTempPathW(MAX_PATH, buffer) > 0;
    }
    if (!ok) return Text();
    Text folder = Narrow(buffer);
    // Appended only when absent, so a path that already ends in one keeps a single backslash.
    if (!EndsWithBackslash(folder)) folder += "\\";
    return folder;
}

Text GetInternetCacheFolder() {
    wchar_t buffer[MAX_PATH + 1] = {};
    if (!SHGetSpecialFolderPathW(nullptr, buffer, CSIDL_INTERNET_CACHE, FALSE)) return Text();
    Text folder = Narrow(buffer);
    if (!EndsWithBackslash(folder)) folder += "\\";
    return folder;
}

}  // namespace rt
