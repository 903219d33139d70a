#include "platform/system_library.h"

#include <windows.h>

namespace rt {

bool LoadSystemLibrary(const wchar_t* name) {
    // The module is never freed: the delay-load stubs keep calling into it. Loading an already
    // loaded module only counts a reference, so repeating this is cheap.
    return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32) != nullptr;
}

}  // namespace rt
