// Desktop program: for now a preview of the skinned window. It reports what
// the HAL found and shows the skin buttons and the colour sliders at their
// places over the generated background.
#include <stdio.h>

#include "BitmapSlider.h"
#include "HalBringUp.h"
#include "MPButton.h"

namespace {

// One skin button: its control id, the bitmap resource ids of its normal and hot faces, and its
// top-left corner in client pixels. The width and height come from the normal bitmap.
struct ButtonRow {
    UINT id;
    int normal, hot, x, y;
};

// OnCommand groups buttons by id range: 1504 to 1517 form one group and 1539 to 1546 another. A
// button added inside either range joins that group's radio behaviour.
const ButtonRow kButtons[] = {
    {1504, 143, 144, 39, 367},  {1505, 146, 147, 111, 367}, {1506, 149, 150, 185, 367},
    {1507, 152, 153, 257, 367}, {1508, 155, 156, 329, 367}, {1509, 158, 159, 401, 367},
    {1510, 161, 165, 473, 367}, {1511, 167, 168, 39, 439},  {1512, 170, 171, 111, 439},
    {1513, 173, 174, 185, 439}, {1514, 176, 177, 257, 439}, {1515, 179, 180, 329, 439},
    {1516, 182, 183, 401, 439}, {1517, 185, 186, 473, 439}, {1518, 195, 195, 59, 87},
    {1519, 196, 197, 83, 87},   {1520, 199, 199, 498, 107}, {1522, 200, 200, 85, 201},
    {1539, 210, 211, 653, 273}, {1540, 212, 213, 686, 273}, {1541, 214, 215, 720, 273},
    {1542, 216, 217, 753, 273}, {1543, 218, 219, 653, 304}, {1544, 220, 221, 686, 304},
    {1545, 222, 223, 720, 304}, {1546, 224, 225, 753, 304}, {1551, 267, 268, 683, 474},
};
// Sizes m_buttons, so the table and the member array always have the same length.
const int kButtonCount = sizeof kButtons / sizeof kButtons[0];

// One colour slider: thumb and track bitmap ids and the top edge. All sliders share x = 586 and a
// width of 132.
struct SliderRow {
    UINT id;
    int thumb, track, y;
};
const SliderRow kSliders[] = {{1547, 238, 240, 363}, {1548, 243, 241, 403}, {1549, 244, 242, 442}};

class PreviewWnd : public CWnd {
public:
    CString m_strHal;

    // Registers the window class with the background brush, creates the 800 by 540 client window,
    // and then creates every child control. Returns FALSE only if registration or window creation
    // fails. Failures of the child controls are not checked.
    BOOL CreatePreview() {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = ::DefWindowProcW;
        wc.hInstance = AfxGetInstanceHandle();
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        wc.hIcon = ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(128));
        wc.lpszClassName = L"MORVEX";
        CBitmap back;
        if (back.LoadBitmap(260)) m_brushBack.CreatePatternBrush(&back);
        // If bitmap 260 does not load, the brush has no handle and the class falls back to the
        // system window colour.
        wc.hbrBackground = m_brushBack.m_hObject ? (HBRUSH)m_brushBack : (HBRUSH)(COLOR_WINDOW + 1);
        if (!AfxRegisterClass(&wc)) return FALSE;
        DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
        CRect rc(0, 0, 800, 540);
        AdjustWindowRect(&rc, style, FALSE);
        // AdjustWindowRect grows the rectangle to include the frame, which makes left and top
        // negative. Offsetting by -left + 60 and -top + 40 places the outer frame at screen (60,
        // 40) and keeps the 800 by 540 client area.
        rc.OffsetRect(-rc.left + 60, -rc.top + 40);
        if (!CreateEx(0, L"MORVEX", L"Prismel", style, rc, nullptr, 0)) return FALSE;

        for (int i = 0; i < kButtonCount; ++i) {
            const ButtonRow& r = kButtons[i];
            CBitmap bmp;
            BITMAP bm = {};
            // If the normal bitmap does not load, bm stays zeroed and the button is created with
            // an empty rectangle.
            if (bmp.LoadBitmap(r.normal)) bmp.GetBitmap(&bm);
            m_buttons[i].SetBitmaps(r.normal, r.hot, 0);
            m_buttons[i].Create(L"Button", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                                CRect(r.x, r.y, r.x + bm.bmWidth, r.y + bm.bmHeight), this, r.id);
        }
        // Three iterations, one for each row of kSliders.
        for (int i = 0; i < 3; ++i) {
            const SliderRow& r = kSliders[i];
            CBitmapSlider& s = m_sliders[i];
            s.Create(L"msctls_trackbar32", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                     CRect(586, r.y, 586 + 132, r.y + 12), this, r.id);
            s.LoadThumbBitmaps(r.thumb, 0, FALSE, 0xFF000000, 0, 0);
            s.LoadTrackBitmaps(r.track, 0, FALSE, 0xFF000000, 0, 0);
            // Each slider spans 0 to 255 and starts at 255. OnPaint prints that value beside it.
            s.SetRange(0, 255, FALSE);
            s.SetPos(255);
        }
        return TRUE;
    }

protected:
    CMPButton m_buttons[kButtonCount];
    CBitmapSlider m_sliders[3];
    CBrush m_brushBack;

    // Linear search by control id. Returns nullptr for an id that is not in kButtons.
    CMPButton* Button(UINT id) {
        for (int i = 0; i < kButtonCount; ++i)
            if (kButtons[i].id == id) return &m_buttons[i];
        return nullptr;
    }

    // Effect tiles and presets select like radio buttons (the hot face stays);
    // SYNC toggles.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        UINT id = LOWORD(wParam);
        // SYNC flips between bitmap 199 and bitmap 198, with the same face for normal and hot. A
        // normal face of 199 becomes 198; any other face becomes 199.
        if (id == 1520) {
            int normal = 0;
            Button(id)->GetBitmaps(&normal, nullptr, nullptr);
            int next = normal == 199 ? 198 : 199;
            Button(id)->SetBitmaps(next, next, 0);
        }
        bool effect = id >= 1504 && id <= 1517, preset = id >= 1539 && id <= 1546;
        if (effect || preset) {
            for (int i = 0; i < kButtonCount; ++i) {
                const ButtonRow& r = kButtons[i];
                bool group = effect ? (r.id >= 1504 && r.id <= 1517) : (r.id >= 1539 && r.id <= 1546);
                // The clicked button gets its hot face as its normal face as well, so it stays
                // lit. Every other button of the same group goes back to its normal face. For
                // example, clicking 1505 sets its faces to (147, 147) and resets 1504 to (143,
                // 144).
                if (group) m_buttons[i].SetBitmaps(r.id == id ? r.hot : r.normal, r.hot, 0);
            }
        }
        // The command always goes on to CWnd, so the default routing still runs after the faces
        // change.
        return CWnd::OnCommand(wParam, lParam);
    }

    LRESULT OnSliderMoved(WPARAM, LPARAM) {
        // Repaints only the strip holding the slider values. The numbers are drawn at x 747 to 780
        // around rows 363, 403 and 442, and all of them fall inside y 355 to 460.
        InvalidateRect(CRect(730, 355, 800, 460), TRUE);
        return 0;
    }

    void OnPaint() {
        CPaintDC dc(this);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(255, 255, 255));
        // The HAL status line occupies the bottom strip, y 518 to 538, below the skin controls.
        CRect line(100, 518, 560, 538);
        dc.DrawText(m_strHal, -1, &line, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        for (int i = 0; i < 3; ++i) {
            CString value;
            value.Format(L"%d", m_sliders[i].GetPos());
            CRect r(747, kSliders[i].y - 1, 780, kSliders[i].y + 14);
            dc.DrawText(value, -1, &r, DT_LEFT | DT_SINGLELINE);
        }
    }

    // Default() lets the window be destroyed normally. PostQuitMessage then ends the message loop
    // in wWinMain.
    void OnDestroy() {
        Default();
        PostQuitMessage(0);
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PreviewWnd, CWnd)
ON_WM_PAINT()
ON_WM_DESTROY()
ON_MESSAGE(WM_SLIDER_POSCHANGING, &PreviewWnd::OnSliderMoved)
ON_MESSAGE(WM_SLIDER_POSCHANGED, &PreviewWnd::OnSliderMoved)
END_MESSAGE_MAP()

}  // namespace

// The HAL is brought up before the window is created, so the status text is already set for the
// first paint. Returns 1 if the window cannot be created.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int show) {
    HalDevices hal;
    BringUpResult r = BringUpHal(hal);
    PreviewWnd wnd;
    if (r == BringUpResult::NoHal)
        wnd.m_strHal = L"Prismel: no lighting HAL";
    else
        wnd.m_strHal.Format(L"Prismel: %lu module(s), %lu LEDs", (unsigned long)hal.count,
                            (unsigned long)hal.ledCount);
    if (!wnd.CreatePreview()) return 1;
    wnd.ShowWindow(show);
    wnd.UpdateWindow();
    MSG msg;
    // GetMessageW returns 0 on WM_QUIT and -1 on error, and the loop stops in both cases.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
