// The host's path of a Windows path, for test programs that have the host act on files Wine
// cannot make or move itself (links).
#pragma once

#include <windows.h>

#include <string>

namespace testing_support {

// Through Wine's own export; empty outside Wine or for a path with no host counterpart.
inline std::string WineUnixPath(const std::wstring& path) {
    using ToUnix = char*(CDECL*)(const wchar_t*);
    const auto toUnix = reinterpret_cast<ToUnix>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char* unix = toUnix ? toUnix(path.c_str()) : nullptr;
    if (!unix) return std::string();
    std::string result(unix);
    HeapFree(GetProcessHeap(), 0, unix);
    return result;
}

}  // namespace testing_support
