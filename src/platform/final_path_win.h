// Where an open file or folder really is, as the system names it from the handle. Included only
// by the platform layer's Windows sources.
#pragma once

#include <windows.h>

#include <string>

namespace rt::win {

// Calls a function of the kind that fills a buffer of the size given and returns the length
// written, or the length it needs when the buffer is too small (0 on failure), as often as the
// buffer proves too small. Empty on failure.
template <class Fill>
std::wstring FilledText(Fill fill) {
    std::wstring buffer(MAX_PATH, L'\0');
    for (int tries = 0; tries < 4; ++tries) {
        const DWORD length = fill(buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return std::wstring();
        if (length < buffer.size()) {
            buffer.resize(length);
            return buffer;
        }
        buffer.assign(static_cast<std::size_t>(length) + 1, L'\0');
    }
    return std::wstring();
}

// The handle's final path (links, junctions and short names resolved) in DOS form, without the
// "\\?\" prefix ("\\?\UNC\" becomes "\\"); empty when the system gives none.
inline std::wstring FinalPathOf(HANDLE handle) {
    std::wstring path = FilledText([&](wchar_t* out, DWORD size) {
        return GetFinalPathNameByHandleW(handle, out, size, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    });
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

// The path in its full form, with its last component as the system reads it, and its short
// components in their long form where they exist.
inline std::wstring NormalisedPath(const std::wstring& named) {
    if (named.empty()) return std::wstring();
    std::wstring full =
        FilledText([&](wchar_t* out, DWORD size) { return GetFullPathNameW(named.c_str(), size, out, nullptr); });
    full = WithoutTrailingSeparators(full);
    if (full.empty()) return full;
    const std::wstring longer =
        FilledText([&](wchar_t* out, DWORD size) { return GetLongPathNameW(full.c_str(), out, size); });
    return longer.empty() ? full : WithoutTrailingSeparators(longer);
}

// A path the file functions take at any length.
inline std::wstring Unlimited(const std::wstring& full) {
    if (full.size() < MAX_PATH - 12 || full.compare(0, 4, L"\\\\?\\") == 0) return full;
    if (full.compare(0, 2, L"\\\\") == 0) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

}  // namespace rt::win
