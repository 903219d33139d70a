#include "platform/shell_open.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/runtime.h"
#include "platform/wide.h"

namespace rt {

bool ShellExecuteFile(const Text& file, const std::optional<Text>& verb, const Text& parameters, const Text& folder) {
    EnsureOle();  // some file types are opened through COM
    const std::wstring wideVerb = verb ? Wide(*verb) : std::wstring();
    const HINSTANCE result = ShellExecuteW(nullptr, verb ? wideVerb.c_str() : nullptr, Wide(file).c_str(),
                                           Wide(parameters).c_str(), Wide(folder).c_str(), SW_SHOWNORMAL);
    // Values above 32 mean success.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace rt
