// Where an open file or folder really is, as the system names it from the handle. Included only
// by the platform layer's Windows sources.
#pragma once

#include <windows.h>

#include <string>

namespace rt::win {

// The handle's final path (links, junctions and short names resolved) in DOS form, without the
// "\\?\" prefix ("\\?\UNC\" becomes "\\"); empty when the system gives none.
inline std::wstring FinalPathOf(HANDLE handle) {
    wchar_t buffer[1024] = {};
    const DWORD length = GetFinalPathNameByHandleW(handle, buffer, 1024, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0 || length >= 1024) return std::wstring();
    std::wstring path = buffer;
    if (path.compare(0, 8, L"\\\\?\\UNC\\") == 0) return L"\\\\" + path.substr(8);
    if (path.compare(0, 4, L"\\\\?\\") == 0) return path.substr(4);
    return path;
}

// Whether two paths or names are the same, as the file system compares them (ignoring case).
inline bool SameFileName(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

// `path` without trailing "\" and "/", so that the last component, not what it leads to, is
// looked at (the system follows a link written with a trailing separator).
inline std::wstring WithoutTrailingSeparators(std::wstring path) {
    while (!path.empty() && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
    return path;
}

}  // namespace rt::win
