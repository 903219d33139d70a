// A stand-in for the application and its companion tool in process tests: it runs under
// whatever file name it is copied to and waits until ended (or gives up after a minute, so a
// test that dies never leaves it behind for long).
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    Sleep(60 * 1000);
    return 7;
}
