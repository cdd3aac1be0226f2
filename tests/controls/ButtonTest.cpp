// The skin button driven as a real child window: posted and real mouse
// input, faces compared with the generated skin bitmaps on screen.
#include <gtest/gtest.h>

#include <memory>

#include "MPButton.h"
#include "UiTest.h"

namespace {

const int kNormal = 143, kHot = 144;  // effect tile 1, 69 x 68
const UINT kId = 1504;

// Shows when the button handled its last press.
struct ProbedButton : CMPButton {
    DWORD DownTick() const { return m_dwDownTick; }
    void ForgetDown() { m_dwDownTick = 0; }
};

struct SkinButton {
    ui::Host host;
    ProbedButton button;
    SkinButton(int normal = kNormal, int hot = kHot) {
        button.SetBitmaps(normal, hot, 0);
        EXPECT_TRUE(button.Create(L"Button", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(20, 20, 89, 88),
                                  CWnd::FromHandle(host.hwnd()), kId));
        ui::PumpIdle();
    }
    HWND hwnd() const { return button.m_hWnd; }
    POINT Origin() const { return ui::ScreenPoint(hwnd(), 0, 0); }
    POINT Centre() const { return ui::ScreenPoint(hwnd(), 34, 34); }
    void Post(UINT msg, int x = 10, int y = 10, WPARAM keys = 0) {
        PostMessageW(hwnd(), msg, keys, MAKELPARAM(x, y));
    }
    bool Shows(int id, DWORD timeoutMs = 2000) {
        POINT o = Origin();
        return ui::PumpUntil([&] { return ui::CompareWithBitmap(o.x, o.y, id) == 0; }, timeoutMs);
    }
    std::vector<ui::Posted> Clicks() { return host.Take(WM_COMMAND); }
    bool WaitClicks(size_t n, DWORD timeoutMs = 2000) {
        return ui::PumpUntil([&] { return host.all.size() >= n; }, timeoutMs);
    }
    static std::string XY(POINT p) { return std::to_string(p.x) + " " + std::to_string(p.y); }
};

void ExpectClick(const ui::Posted& p, HWND button) {
    EXPECT_EQ(p.message, (UINT)WM_COMMAND);
    EXPECT_EQ(p.wParam, MAKEWPARAM(kId, BN_CLICKED));
    EXPECT_EQ((HWND)p.lParam, button);
}

// Press and release posted with a gap either side of the 2000 ms limit.
struct Hold {
    DWORD ms;
    size_t clicks;
};
void PrintTo(const Hold& h, std::ostream* os) { *os << h.ms << " ms"; }
class ButtonHold : public ::testing::TestWithParam<Hold> {};

TEST_P(ButtonHold, ClickOnlyWhenReleasedWithinLimit) {
    SkinButton b;
    b.Post(WM_LBUTTONDOWN, 10, 10, MK_LBUTTON);
    ui::PumpIdle();
    ui::PumpFor(GetParam().ms);
    b.Post(WM_LBUTTONUP);
    if (GetParam().clicks) {
        ASSERT_TRUE(b.WaitClicks(1));
        ExpectClick(b.host.all[0], b.hwnd());
    } else {
        ui::PumpFor(300);
    }
    EXPECT_EQ(b.Clicks().size(), GetParam().clicks);
}

// GetTickCount moves in 16 ms steps; both gaps stay clear of the limit.
INSTANTIATE_TEST_SUITE_P(EitherSideOfLimit, ButtonHold, ::testing::Values(Hold{1800, 1}, Hold{2150, 0}),
                         [](const auto& info) { return std::to_string(info.param.ms) + "ms"; });

// The limit itself, and the tick count's wrap, on the ticks the release
// compares.
TEST(ButtonClick, LimitOnTheTwoTicks) {
    struct {
        DWORD down, up;
        bool click;
    } rows[] = {
        {1000, 1000, true},
        {1000, 2999, true},    // 1999 ms
        {1000, 3000, false},   // 2000 ms
        {1000, 60000, false},
        {0xFFFFFC18, 0x000003E7, true},   // 1999 ms across the wrap
        {0xFFFFFC18, 0x000003E8, false},  // 2000 ms across the wrap
        {3000, 1001, true},    // an up tick before the down tick: 1999 ms back
        {3000, 1000, false},   // 2000 ms back
        {0, 0x80000000, false},  // the farthest distance there is
    };
    for (const auto& r : rows)
        EXPECT_EQ(CMPButton::IsClick(r.down, r.up), r.click) << "down " << r.down << " up " << r.up;
}

TEST(ButtonClick, ReleaseWithoutPressPostsNothing) {
    SkinButton b;
    b.Post(WM_LBUTTONUP);  // nothing pressed since construction
    ui::PumpFor(200);
    EXPECT_TRUE(b.Clicks().empty());

    b.Post(WM_LBUTTONDOWN, 10, 10, MK_LBUTTON);
    b.Post(WM_LBUTTONUP);
    ASSERT_TRUE(b.WaitClicks(1));
    EXPECT_EQ(b.Clicks().size(), 1u);

    b.Post(WM_LBUTTONUP);  // a drag from elsewhere ending on the button
    ui::PumpFor(200);
    EXPECT_TRUE(b.Clicks().empty());
}

TEST(ButtonInput, RealClicksDoubleClickAndHold) {
    SkinButton b;
    std::string at = SkinButton::XY(b.Centre());
    // A click before the window is on the X screen would be lost.
    ASSERT_TRUE(ui::XDo("mousemove 0 0"));
    ASSERT_TRUE(b.Shows(kNormal, 5000));

    ASSERT_TRUE(ui::XDo("mousemove " + at + " click 1"));
    ASSERT_TRUE(b.WaitClicks(1));
    ExpectClick(b.host.all[0], b.hwnd());
    ui::PumpFor(150);
    EXPECT_EQ(b.Clicks().size(), 1u);

    // Wait out the double-click time so the next press is a fresh one.
    ui::PumpFor(600);
    ASSERT_TRUE(ui::XDo("click --repeat 2 --delay 60 1"));
    ASSERT_TRUE(b.WaitClicks(2));
    ui::PumpFor(150);
    std::vector<ui::Posted> dbl = b.Clicks();
    ASSERT_EQ(dbl.size(), 2u);
    EXPECT_EQ(dbl[0].wParam, dbl[1].wParam);
    EXPECT_EQ(dbl[0].lParam, dbl[1].lParam);
    ExpectClick(dbl[1], b.hwnd());

    // The hold is timed from the press the button has handled: a loaded or
    // emulated machine may handle it late, which would shorten the hold.
    ui::PumpFor(600);
    b.button.ForgetDown();
    ASSERT_TRUE(ui::XDo("mousedown 1"));
    ASSERT_TRUE(ui::PumpUntil([&] { return b.button.DownTick() != 0; }, 5000));
    ui::PumpFor(2200);
    ASSERT_TRUE(ui::XDo("mouseup 1"));
    ui::PumpFor(300);
    EXPECT_TRUE(b.Clicks().empty()) << "a hold of 2.2 s is no click";

    // Pressed, dragged off and released elsewhere: still a click, and the
    // face stays hot while the button is held.
    ui::PumpFor(600);
    POINT away = ui::ScreenPoint(b.host.hwnd(), 300, 150);
    ASSERT_TRUE(ui::XDo("mousedown 1 mousemove " + SkinButton::XY(away)));
    ui::PumpFor(100);
    EXPECT_TRUE(b.Shows(kHot));
    ASSERT_TRUE(ui::XDo("mouseup 1"));
    ASSERT_TRUE(b.WaitClicks(1));
    EXPECT_TRUE(b.Shows(kNormal));
}

TEST(ButtonFace, HoverShowsHotFaceAndLeaveRestoresIt) {
    SkinButton b;
    ASSERT_TRUE(b.Shows(kNormal));
    POINT away = ui::ScreenPoint(b.host.hwnd(), 300, 150);

    ASSERT_TRUE(ui::XDo("mousemove " + SkinButton::XY(b.Centre())));
    EXPECT_TRUE(b.Shows(kHot));
    EXPECT_EQ(GetCapture(), b.hwnd());

    // Leaving with no button down: the move still reaches the button through
    // the capture, which it gives up, and the face is normal at once.
    ASSERT_TRUE(ui::XDo("mousemove " + SkinButton::XY(away)));
    EXPECT_TRUE(b.Shows(kNormal, 1000));
    EXPECT_EQ(GetCapture(), (HWND)nullptr);

    // A move over the button that is not followed by a move off it: the
    // hover timer finds the cursor elsewhere and restores the face.
    b.Post(WM_MOUSEMOVE, 10, 10);
    ASSERT_TRUE(b.Shows(kHot, 1000));
    EXPECT_TRUE(b.Shows(kNormal, 1500));
}

TEST(ButtonFace, StateRoundTripThroughBitmapIds) {
    ui::Host host;
    CMPButton button;
    // Each pointer gets its own id; a NULL one is skipped.
    button.SetBitmaps(203, 204, 7);
    EXPECT_EQ(button.m_hWnd, (HWND)nullptr);
    CMPWndBmp& ids = button;
    int normal = 0, hot = 0, extra = 0;
    ids.GetBitmaps(nullptr, &hot, nullptr);
    EXPECT_EQ(hot, 204);
    ids.GetBitmaps(nullptr, nullptr, &extra);
    EXPECT_EQ(extra, 7);
    ids.GetBitmaps(&normal, nullptr, nullptr);
    EXPECT_EQ(normal, 203);

    button.SetBitmaps(199, 199, 0);  // SYNC on, as a toggle
    ids.GetBitmaps(&normal, nullptr, nullptr);
    EXPECT_EQ(normal, 199);
    button.GetBitmaps(&normal, &hot, &extra);
    EXPECT_EQ(hot, 199);
    EXPECT_EQ(extra, 0);

    ASSERT_TRUE(button.Create(L"Button", nullptr, WS_CHILD | WS_VISIBLE, CRect(20, 20, 66, 36),
                              CWnd::FromHandle(host.hwnd()), 1520));
    POINT o = ui::ScreenPoint(button.m_hWnd, 0, 0);
    auto shows = [&](int id) {
        return ui::PumpUntil([&] { return ui::CompareWithBitmap(o.x, o.y, id) == 0; }, 2000);
    };
    EXPECT_TRUE(shows(199));
    PostMessageW(button.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));  // hovered
    ui::PumpIdle();
    EXPECT_TRUE(shows(199));

    button.SetBitmaps(198, 198, 0);  // SYNC off
    EXPECT_TRUE(shows(198));
    button.GetBitmaps(&normal, nullptr, nullptr);
    EXPECT_EQ(normal, 198);

    // An id of 0 draws nothing: the last face stays.
    button.SetBitmaps(0, 0, 0);
    ui::PumpIdle();
    EXPECT_TRUE(shows(198));
}

TEST(ButtonFace, HotBitmapOfAnotherSizeIsStretched) {
    ui::Host host;
    CMPButton button;
    button.SetBitmaps(226, 226, 0);  // plain white 58 x 56 on a 24 x 26 button
    ASSERT_TRUE(button.Create(L"Button", nullptr, WS_CHILD | WS_VISIBLE, CRect(20, 20, 44, 46),
                              CWnd::FromHandle(host.hwnd()), 1503));
    POINT o = ui::ScreenPoint(button.m_hWnd, 0, 0);
    EXPECT_TRUE(ui::PumpUntil(
        [&] { return ui::ScreenPixel(o.x, o.y) == RGB(255, 255, 255) &&
                     ui::ScreenPixel(o.x + 23, o.y + 25) == RGB(255, 255, 255); },
        2000));
    EXPECT_NE(ui::ScreenPixel(o.x + 24, o.y + 26), RGB(255, 255, 255)) << "drawn beyond the button";
}

TEST(ButtonFace, RepeatedPaintsLeaveNoGdiObjects) {
    SkinButton b;
    auto paint = [&](int n) {
        for (int i = 0; i < n; ++i) {
            // Hover in and out: both faces are loaded and drawn.
            SendMessageW(b.hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
            UpdateWindow(b.hwnd());
            SendMessageW(b.hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(5000, 5));
            UpdateWindow(b.hwnd());
        }
    };
    paint(5);  // first-use allocations of the GDI and of the layer
    int before = ui::GdiCapacity();
    paint(200);
    int after = ui::GdiCapacity();
    EXPECT_LE(before - after, 20) << "400 paints used up GDI objects";
    ReleaseCapture();
}

TEST(ButtonWindow, MessagesKeptFromTheStandardButton) {
    SkinButton b;
    // Text and font reach the button but not the standard button, which
    // would paint a face of its own and ask the parent for its colours.
    b.host.ctlColorBtn = 0;
    SetWindowTextW(b.hwnd(), L"caption");
    wchar_t text[32] = {};
    GetWindowTextW(b.hwnd(), text, 32);
    EXPECT_STREQ(text, L"caption");
    HFONT font = (HFONT)GetStockObject(DEFAULT_GUI_FONT);
    SendMessageW(b.hwnd(), WM_SETFONT, (WPARAM)font, TRUE);
    EXPECT_EQ(b.host.ctlColorBtn, 0) << "the standard button painted for a text or a font";
    EXPECT_NE((HFONT)SendMessageW(b.hwnd(), WM_GETFONT, 0, 0), font) << "the standard button took the font";
    EXPECT_TRUE(b.Shows(kNormal));
    EnableWindow(b.hwnd(), FALSE);
    EXPECT_TRUE(b.Shows(kNormal));
    EnableWindow(b.hwnd(), TRUE);
    // BM_CLICK runs the button's own press and release; the standard button
    // reports no click of its own besides.
    SendMessageW(b.hwnd(), BM_CLICK, 0, 0);
    ASSERT_TRUE(b.WaitClicks(1));
    ui::PumpFor(200);
    std::vector<ui::Posted> clicks = b.Clicks();
    ASSERT_EQ(clicks.size(), 1u);
    ExpectClick(clicks[0], b.hwnd());
}

}  // namespace
