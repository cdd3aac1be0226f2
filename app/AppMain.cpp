// Desktop program: for now a plain window that reports what the HAL found.
#include "HalBringUp.h"

#include <commctrl.h>
#include <stdio.h>

namespace {

wchar_t g_text[256];

LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        DrawTextW(dc, g_text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int show) {
    InitCommonControls();
    HalDevices hal;
    BringUpResult r = BringUpHal(hal);
    if (r == BringUpResult::NoHal)
        swprintf(g_text, 256, L"Prismel: no lighting HAL");
    else
        swprintf(g_text, 256, L"Prismel: %lu module(s), %lu LEDs", (unsigned long)hal.count,
                 (unsigned long)hal.ledCount);

    WNDCLASSW wc = {};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = L"MORVEX";
    RegisterClassW(&wc);
    HWND hwnd = CreateWindowW(L"MORVEX", L"Prismel", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 800, 540,
                              nullptr, nullptr, instance, nullptr);
    ShowWindow(hwnd, show);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
