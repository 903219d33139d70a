/*
 * Converts between Text in code page 936 and UTF-16, each direction in two calls: one without a
 * buffer to learn the length, and one to fill a string of exactly that length.
 */
#include "platform/wide.h"

#include <windows.h>

namespace rt {

namespace {
constexpr UINT kCodePage = 936;
}

std::wstring Wide(const Text& text) {
    // Empty input returns at once, without a call to the system.
    if (text.empty()) return std::wstring();
    const int n = MultiByteToWideChar(kCodePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(kCodePage, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

Text Narrow(const std::wstring& wide) {
    if (wide.empty()) return Text();
    const int n = WideCharToMultiByte(kCodePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    Text out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(kCodePage, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// A null pointer gives empty Text.
Text Narrow(const wchar_t* wide) { return wide ? Narrow(std::wstring(wide)) : Text(); }

}  // namespace rt
