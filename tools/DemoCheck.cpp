// For the demo: waits (bounded) until the desktop program's main window is
// visible, then tells what runs: the window, the background program, the
// HAL library. With "pick" it then chooses colours as a user would (the
// Static effect, a preset for the bar and one for each LED field) and
// applies them. Exit code 0 when the window showed.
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

// What a click on a control posts, sent instead so that each one is
// handled before the next (bounded).
bool Press(HWND main, int id) {
    HWND c = GetDlgItem(main, id);
    if (!c) return false;
    DWORD_PTR r = 0;
    return SendMessageTimeoutW(main, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(c),
                               SMTO_NORMAL, 10000, &r) != 0;
}

void PickColours(HWND main) {
    const int kStatic = 1504, kBar = 1013, kLed1 = 1014, kApply = 1551;
    auto preset = [](int i) { return 1538 + i; };  // presets 1 to 8
    bool ok = Press(main, kStatic) && Press(main, kBar) && Press(main, preset(3));
    int leds = 0;
    // A click on an LED field shows the fields of the modules' layout (and
    // hides the bar).
    for (int i = 0; ok && i < 8; ++i) {
        HWND field = GetDlgItem(main, kLed1 + i);
        if (!field || (i > 0 && !IsWindowVisible(field))) continue;
        ok = Press(main, kLed1 + i) && Press(main, preset(1 + (i + 4) % 8));
        ++leds;
    }
    ok = ok && Press(main, kApply);
    printf("demo: picked the Static effect, a bar colour and %d LED colours, then Apply: %s\n", leds,
           ok ? "done" : "the window did not answer");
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
    if (argc > 2 && wcscmp(argv[2], L"pick") == 0) PickColours(main);
    return 0;
}
