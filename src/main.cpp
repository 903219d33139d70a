#include <windows.h>

#include "installer/program.h"
#include "platform/runtime.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // Before anything else loads: DLLs only from the system folder, never from beside setup.exe.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    const int code = installer::programStart();
    rt::RunCleanUp();
    return code;
}
