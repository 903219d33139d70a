/* Stand-in for one program of the payload archives, so the finish button and every shortcut
 * lead to a real program. Built once per program with STANDIN_KIND:
 *   launchers start the program beside them (path from their own module, given as the
 *   application name) and end; the others open a window titled with their product's name. */
#include <windows.h>

#include <wchar.h>

#if STANDIN_KIND == 1
/* Kinds 1 and 5 define STANDIN_START and build the launcher branch below; the other kinds define
   STANDIN_TITLE and build the window branch. */
#define STANDIN_START L"vlmdecora.exe"
#elif STANDIN_KIND == 2
#define STANDIN_TITLE L"Decorelle"
#elif STANDIN_KIND == 3
#define STANDIN_TITLE L"Decorelle卸载程序"
#elif STANDIN_KIND == 4
#define STANDIN_TITLE L"Decorelle更新"
#elif STANDIN_KIND == 5
#define STANDIN_START L"lyttools.exe"
#elif STANDIN_KIND == 6
#define STANDIN_TITLE L"Lytterra"
#elif STANDIN_KIND == 7
#define STANDIN_TITLE L"Lytterra卸载程序"
#else
#error "STANDIN_KIND must be 1 to 7"
#endif

#if defined(STANDIN_START)

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR commandLine, int show) {
    (void)instance; (void)previous; (void)commandLine; (void)show;
    /* Static buffers of 32768 wide characters, the longest path Windows allows, kept off the
       stack. */
    static wchar_t path[32768];
    const DWORD n = GetModuleFileNameW(NULL, path, (DWORD)(sizeof path / sizeof path[0]));
    /* When n equals the buffer size the path was cut short, so it is refused. */
    if (n == 0 || n >= sizeof path / sizeof path[0]) return 1;
    wchar_t* slash = wcsrchr(path, L'\\');
    if (!slash) return 1;
    /* Cuts after the last backslash, leaving the launcher's own folder with its trailing
       backslash. */
    slash[1] = L'\0';
    static wchar_t folder[32768];
    wcscpy(folder, path);
    /* Leaves room for the two quotes and the terminator that the command line adds. */
    if (wcslen(path) + wcslen(STANDIN_START) >= sizeof path / sizeof path[0] - 3) return 1;
    wcscat(path, STANDIN_START);
    static wchar_t commandLineBuffer[32768];
    /* The quoted path is the whole command line, so a folder containing blanks still parses as one
       argument. */
    swprintf(commandLineBuffer, sizeof commandLineBuffer / sizeof commandLineBuffer[0], L"\"%ls\"", path);
    STARTUPINFOW startup;
    PROCESS_INFORMATION process;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    /* Giving the full path as application name avoids a search for the program; the launcher's
       folder becomes the new process's working folder. */
    if (!CreateProcessW(path, commandLineBuffer, NULL, NULL, FALSE, 0, NULL, folder, &startup, &process)) return 1;
    /* The launcher does not wait, and closing both handles lets it end at once. */
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return 0;
}

#else

static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT area;
        GetClientRect(window, &area);
        /* The title is centred on a single line across the whole client area. */
        DrawTextW(dc, STANDIN_TITLE, -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        EndPaint(window, &paint);
        return 0;
    }
    if (message == WM_DESTROY) {
        /* Ends the message loop once the window is closed, so the process exits. */
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR commandLine, int show) {
    (void)previous; (void)commandLine;
    WNDCLASSW windowClass;
    ZeroMemory(&windowClass, sizeof windowClass);
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(NULL, (LPCWSTR)IDC_ARROW);
    windowClass.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    windowClass.lpszClassName = L"DecorelleStandIn";
    if (!RegisterClassW(&windowClass)) return 1;
    HWND window = CreateWindowW(L"DecorelleStandIn", STANDIN_TITLE, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                CW_USEDEFAULT, 480, 320, NULL, NULL, instance, NULL);
    if (!window) return 1;
    ShowWindow(window, show);
    UpdateWindow(window);
    MSG message;
    /* GetMessageW returns -1 on error, so the > 0 test stops on an error as well as on WM_QUIT. */
    while (GetMessageW(&message, NULL, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    /* WM_QUIT's wParam carries the 0 passed to PostQuitMessage. */
    return (int)message.wParam;
}

#endif
