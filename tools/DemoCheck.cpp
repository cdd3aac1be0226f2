// For the demo: waits (bounded) until the desktop program's main window is
// visible, then tells what runs: the window, the background program, the
// HAL library. Exit code 0 when the window showed.
#include <windows.h>
#include <psapi.h>
#include <stdio.h>
#include <wchar.h>

#include "HalLibraryPath.h"

namespace {

bool ServiceRuns() {
    DWORD ids[2048], bytes = 0;
    if (!K32EnumProcesses(ids, sizeof ids, &bytes)) return false;
    for (DWORD i = 0; i < bytes / sizeof(DWORD); ++i) {
        HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, ids[i]);
        if (!h) continue;
        wchar_t path[MAX_PATH * 2] = {};
        DWORD n = MAX_PATH * 2;
        bool match = QueryFullProcessImageNameW(h, 0, path, &n) && wcsstr(path, L"Prismel Service.exe");
        CloseHandle(h);
        if (match) return true;
    }
    return false;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    DWORD timeoutMs = argc > 1 ? DWORD(_wtoi(argv[1])) * 1000 : 120000;
    DWORD start = GetTickCount();
    HWND main = nullptr;
    while (GetTickCount() - start < timeoutMs) {
        main = FindWindowW(L"MORVEX", nullptr);
        if (main && IsWindowVisible(main)) break;
        main = nullptr;
        Sleep(100);
    }
    if (!main) {
        printf("demo: no main window within %lu s\n", (unsigned long)(timeoutMs / 1000));
        return 1;
    }
    RECT r;
    GetWindowRect(main, &r);
    printf("demo: main window (class MORVEX) %ldx%ld at %ld,%ld after %.1f s\n", r.right - r.left, r.bottom - r.top,
           r.left, r.top, (GetTickCount() - start) / 1000.0);
    wchar_t hal[MAX_PATH] = {};
    MultiByteToWideChar(CP_ACP, 0, HalLibraryPath(), -1, hal, MAX_PATH);
    printf("demo: HAL library %ls: %s\n", hal, GetFileAttributesW(hal) != INVALID_FILE_ATTRIBUTES ? "installed" : "missing");
    // The background program is started before the window shows.
    printf("demo: background program running: %s\n", ServiceRuns() ? "yes" : "no");
    return 0;
}
