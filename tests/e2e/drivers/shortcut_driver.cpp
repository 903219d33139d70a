// Test driver: makes the installer's shortcuts and prints where they lie (UTF-8, one
// "key=value" line each), so the end-to-end test can read the link files from outside.
//   shortcut_driver all <install folder>     Start-menu and desktop shortcuts
//   shortcut_driver one <name> <target>      one desktop link through createShortcut
#include <windows.h>

#include <cstdio>
#include <string>

#include "installer/globals.h"
#include "installer/shortcuts.h"
#include "platform/runtime.h"
#include "platform/shell.h"
#include "platform/wide.h"

namespace {

void Print(const char* key, const rt::Text& value) {
    const std::wstring wide = rt::Wide(value);
    std::string utf8(static_cast<std::size_t>(wide.size() * 4 + 1), '\0');
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()), utf8.data(),
                                           static_cast<int>(utf8.size()), nullptr, nullptr);
    utf8.resize(static_cast<std::size_t>(length > 0 ? length : 0));
    std::printf("%s=%s\n", key, utf8.c_str());
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    rt::InitRuntime();
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    if (mode == L"all" && argc == 3) {
        installer::InstallFolder = rt::Narrow(argv[2]);
        installer::createStartMenuShortcuts();
        installer::createDesktopShortcuts();
        Print("startmenu", rt::GetSpecialFolder(5));
        Print("desktop", installer::specialFolderPath(0));
    } else if (mode == L"one" && argc == 4) {
        rt::Text name = rt::Narrow(argv[2]);
        const bool made = installer::createShortcut(name, rt::Narrow(argv[3]));
        Print("result", made ? "1" : "0");
        Print("link", name);
    } else {
        std::fprintf(stderr, "usage: shortcut_driver all <folder> | one <name> <target>\n");
        return 2;
    }
    std::fflush(stdout);
    return 0;
}
