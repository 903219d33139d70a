// Text (code page 936) <-> UTF-16 at the boundary to the wide Windows functions, so the program
// behaves the same whatever the system's ANSI code page is.
#pragma once

#include <string>

#include "platform/text.h"

namespace rt {

std::wstring Wide(const Text& text);
Text Narrow(const std::wstring& wide);
Text Narrow(const wchar_t* wide);

}  // namespace rt
