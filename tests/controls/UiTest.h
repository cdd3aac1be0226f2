// Helpers for driving real windows under Wine: a host window that records
// what its children post, message pumping with deadlines, screen pixels and
// xdotool input.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace ui {

struct Posted {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// A top-level window at a fixed screen place; records WM_COMMAND and the
// slider notifications.
class Host {
public:
    Host(int x = 100, int y = 100, int w = 400, int h = 200);
    ~Host();
    HWND hwnd() const { return m_hwnd; }
    std::vector<Posted> Take(UINT message);
    std::vector<Posted> all;
    // WM_CTLCOLORBTN messages seen: the standard button asks for them
    // whenever it paints a face of its own.
    int ctlColorBtn = 0;

private:
    HWND m_hwnd;
};

// Dispatches messages until pred() holds or the time is up; the result of pred.
bool PumpUntil(const std::function<bool()>& pred, DWORD timeoutMs);
// Dispatches messages for a while (to let nothing happen).
void PumpFor(DWORD ms);
// Dispatches until the thread's queue is empty and no paint is pending.
void PumpIdle();

// The screen's pixel, as it is shown.
COLORREF ScreenPixel(int x, int y);
// Compares the screen at (x, y) with resource bitmap id pixel by pixel;
// returns the number of differing pixels (-1 when the bitmap is missing).
int CompareWithBitmap(int x, int y, int id);

// Runs an xdotool command line on the host while pumping messages; false
// when it did not finish in time.
bool XDo(const std::string& args, DWORD timeoutMs = 10000);
// The screen position of a client point of a window.
POINT ScreenPoint(HWND hwnd, int x, int y);

}  // namespace ui

namespace ui {
// How many more GDI objects this process can make. GetGuiResources answers
// 0 under Wine, so leaks show as lost capacity instead.
int GdiCapacity();
}  // namespace ui
