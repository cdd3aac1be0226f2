/*
 * Test support for real windows. Host registers its class once, creates a topmost frameless popup
 * and stores its own pointer in the window's user data. HostProc uses that pointer to append
 * WM_COMMAND and two further message numbers to `all`, and Take later splits them out by message.
 * PumpUntil is the loop that PumpFor and XDo build on, and PumpIdle drains the queue. The
 * remaining helpers read screen pixels, compare the screen with resource bitmaps, run xdotool
 * through the Wine shell and count how many brushes can still be made.
 */
#include "UiTest.h"

#include "support/AppHarness.h"

#include <stdio.h>

namespace ui {
namespace {

const wchar_t kHostClass[] = L"PrismelTestHost";

LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Host* host = (Host*)GetWindowLongPtrW(hwnd, GWLP_USERDATA);
    // Recorded messages return 0 without default handling. The pointer is null before the
    // constructor stores it and after the destructor clears it, so messages arriving then are
    // neither recorded nor counted.
    if (host && (msg == WM_COMMAND || msg == 0x28D1 || msg == 0x28D2)) {
        host->all.push_back({msg, wp, lp});
        return 0;
    }
    if (host && msg == WM_CTLCOLORBTN) ++host->ctlColorBtn;
    return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

Host::Host(int x, int y, int w, int h) {
    // The function-local static runs registration only on the first Host of the process.
    static bool registered = [] {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = HostProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = (HBRUSH)GetStockObject(GRAY_BRUSH);
        wc.lpszClassName = kHostClass;
        return RegisterClassW(&wc) != 0;
    }();
    (void)registered;
    // A popup without frame: client coordinates are screen coordinates
    // minus (x, y).
    m_hwnd = CreateWindowExW(WS_EX_TOPMOST, kHostClass, L"test host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, x, y,
                             w, h, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    // Set only after creation, so messages sent during CreateWindowExW reach HostProc without a
    // host and are not recorded.
    SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, (LONG_PTR)this);
    SetForegroundWindow(m_hwnd);
    PumpIdle();
}

Host::~Host() {
    // Cleared before DestroyWindow so messages sent while destroying never touch a Host that is
    // being torn down.
    SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
    DestroyWindow(m_hwnd);
    PumpIdle();
}

std::vector<Posted> Host::Take(UINT message) {
    std::vector<Posted> taken, kept;
    // Both lists keep arrival order: with all = [A, B, A], Take(A) returns [A, A] and leaves [B].
    for (const Posted& p : all) (p.message == message ? taken : kept).push_back(p);
    all.swap(kept);
    return taken;
}

static void DispatchPending() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

bool PumpUntil(const std::function<bool()>& pred, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    for (;;) {
        DispatchPending();
        if (pred()) return true;
        // The unsigned subtraction stays right across a GetTickCount wrap, and pred gets one last
        // check at the deadline.
        if (GetTickCount() - start >= timeoutMs) return pred();
        // Sleeps at most 10 ms, waking early when input arrives.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

void PumpFor(DWORD ms) {
    PumpUntil([] { return false; }, ms);
}

void PumpIdle() {
    // Paints come last in the queue: once none is left, everything posted
    // before has been handled.
    for (int i = 0; i < 50; ++i) {
        DispatchPending();
        // The loop is capped at 50 rounds, so a window that keeps posting cannot hang the test.
        if (!GetQueueStatus(QS_ALLINPUT)) break;
    }
    // Pushes batched GDI drawing out before callers read pixels.
    GdiFlush();
}

COLORREF ScreenPixel(int x, int y) {
    HDC screen = GetDC(nullptr);
    COLORREF c = GetPixel(screen, x, y);
    ReleaseDC(nullptr, screen);
    return c;
}

int CompareWithBitmap(int x, int y, int id) {
    HBITMAP bmp = LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id));
    int diff = app::CompareScreenWithBitmap(bmp, x, y);
    if (bmp) DeleteObject(bmp);
    return diff;
}

POINT ScreenPoint(HWND hwnd, int x, int y) {
    POINT p = {x, y};
    ClientToScreen(hwnd, &p);
    return p;
}

bool XDo(const std::string& args, DWORD timeoutMs) {
    // Wine starts host programs but gives no handle to wait on: the shell
    // leaves a marker file when xdotool is done.
    typedef char*(CDECL * UnixName)(LPCWSTR);
    // Resolved once; without this Wine export XDo returns false.
    static UnixName toUnix =
        (UnixName)GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name");
    if (!toUnix) return false;
    wchar_t dir[MAX_PATH], marker[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    GetTempFileNameW(dir, L"xdo", 0, marker);
    // GetTempFileNameW creates the file; deleting it leaves a unique name that exists only once
    // the shell touches it.
    DeleteFileW(marker);
    char* unixMarker = toUnix(marker);
    if (!unixMarker) return false;
    std::string cmd = "/bin/sh -c \"/usr/bin/xdotool " + args + "; touch '" + unixMarker + "'\"";
    HeapFree(GetProcessHeap(), 0, unixMarker);
    std::wstring wcmd(cmd.begin(), cmd.end());
    STARTUPINFOW si = {sizeof si};
    PROCESS_INFORMATION pi = {};
    // The handles are closed at once because completion is detected by the marker alone.
    if (!CreateProcessW(nullptr, &wcmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
    if (pi.hProcess) CloseHandle(pi.hProcess);
    if (pi.hThread) CloseHandle(pi.hThread);
    bool done = PumpUntil([&] { return GetFileAttributesW(marker) != INVALID_FILE_ATTRIBUTES; }, timeoutMs);
    DeleteFileW(marker);
    return done;
}

}  // namespace ui

namespace ui {

int GdiCapacity() {
    std::vector<HBRUSH> made;
    made.reserve(70000);
    for (;;) {
        // Brushes are made until creation fails or 200000 exist, then all are freed; the count is
        // the capacity at that moment.
        HBRUSH b = CreateSolidBrush(RGB(1, 2, 3));
        if (!b) break;
        made.push_back(b);
        if (made.size() >= 200000) break;
    }
    for (HBRUSH b : made) DeleteObject(b);
    return (int)made.size();
}

}  // namespace ui
