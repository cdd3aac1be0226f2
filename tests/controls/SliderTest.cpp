// The bitmap slider on a real trackbar window with the main window's
// geometry: 132 x 12 track 240, 3 x 12 thumb 238, range 0 to 255.
#include <gtest/gtest.h>

#include "BitmapSlider.h"
#include "UiTest.h"

namespace {

const UINT kId = 1547;

class TestSlider : public CBitmapSlider {
public:
    using CBitmapSlider::PixelToPos;
    using CBitmapSlider::PosToPixel;
    BOOL Dragging() const { return m_bDragging; }
};

struct Slider {
    ui::Host host;
    TestSlider slider;
    explicit Slider(int pos = 255, bool input = true) {
        EXPECT_TRUE(slider.Create(L"msctls_trackbar32", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                                  CRect(30, 40, 162, 52), CWnd::FromHandle(host.hwnd()), kId));
        EXPECT_TRUE(slider.LoadThumbBitmaps(238, 0, FALSE, 0xFF000000, 0, 0));
        EXPECT_TRUE(slider.LoadTrackBitmaps(240, 0, FALSE, 0xFF000000, 0, 0));
        slider.SetRange(0, 255, FALSE);
        slider.SetPos(pos);
        slider.EnableInput(input);
        ui::PumpIdle();
    }
    HWND hwnd() const { return slider.m_hWnd; }
    void Post(UINT msg, int x, int y = 6, WPARAM keys = 0) {
        PostMessageW(hwnd(), msg, keys, MAKELPARAM(x, y));  // low words: signed as in real input
    }
    void Key(UINT vk) { PostMessageW(hwnd(), WM_KEYDOWN, vk, 1); }
    // The notifications handled so far, after letting posted input through.
    std::vector<ui::Posted> Drain(UINT msg) {
        ui::PumpIdle();
        return host.Take(msg);
    }
    std::vector<int> Positions(UINT msg) {
        std::vector<int> r;
        for (const ui::Posted& p : Drain(msg)) {
            EXPECT_EQ(p.wParam, (WPARAM)kId);
            r.push_back((int)p.lParam);
        }
        return r;
    }
    // Screen x of the thumb's white centre line, relative to the slider.
    int DrawnCentre() {
        POINT o = ui::ScreenPoint(hwnd(), 0, 0);
        int found = -1;
        ui::PumpUntil(
            [&] {
                found = -1;
                for (int x = 0; x < 132; ++x)
                    if (ui::ScreenPixel(o.x + x, o.y) == RGB(255, 255, 255)) found = x;
                return found >= 0;
            },
            2000);
        return found;
    }
};

using Ints = std::vector<int>;

TEST(SliderMapping, MainWindowGeometry) {
    Slider s;
    struct { int pos, pixel; } toPixel[] = {{0, 1}, {1, 1}, {128, 65}, {255, 130}, {195, 99}, {7, 4}};
    for (auto c : toPixel) EXPECT_EQ(s.slider.PosToPixel(c.pos), c.pixel) << "position " << c.pos;
    struct { int pixel, pos; } toPos[] = {{1, 0}, {2, 1}, {3, 3}, {5, 7}, {65, 126}, {100, 195}, {129, 253}, {130, 255}};
    for (auto c : toPos) EXPECT_EQ(s.slider.PixelToPos(c.pixel), c.pos) << "pixel " << c.pixel;
    int reachable = 0;
    for (int pos = 0; pos <= 255; ++pos) {
        bool hit = false;
        for (int x = 1; x <= 130; ++x) hit |= s.slider.PixelToPos(x) == pos;
        reachable += hit;
    }
    EXPECT_EQ(reachable, 130);
}

TEST(SliderPaint, ThumbDrawnAtItsPosition) {
    Slider s(0);
    struct { int pos, centre; } cases[] = {{0, 1}, {128, 65}, {255, 130}, {195, 99}};
    for (auto c : cases) {
        s.slider.SetPos(c.pos);
        ui::PumpIdle();
        EXPECT_EQ(s.DrawnCentre(), c.centre) << "position " << c.pos;
    }
    // The track is the bitmap itself: black above the line, red on it.
    POINT o = ui::ScreenPoint(s.hwnd(), 0, 0);
    EXPECT_EQ(ui::ScreenPixel(o.x + 20, o.y), RGB(0, 0, 0));
    EXPECT_EQ(ui::ScreenPixel(o.x + 20, o.y + 5), RGB(230, 40, 40));
    RECT r;
    GetWindowRect(s.hwnd(), &r);
    EXPECT_EQ(r.right - r.left, 132);
    EXPECT_EQ(r.bottom - r.top, 12);
}

TEST(SliderMouse, PressOnTrackJumpsThere) {
    Slider s(0);
    s.Post(WM_LBUTTONDOWN, 100, 6, MK_LBUTTON);
    EXPECT_EQ(s.Positions(0x28D1), Ints{195});
    EXPECT_EQ(s.slider.GetPos(), 195);
    EXPECT_EQ(GetFocus(), s.hwnd());
    EXPECT_EQ(GetCapture(), s.hwnd());
    EXPECT_EQ(s.DrawnCentre(), 99);
    s.Post(WM_LBUTTONUP, 100);
    EXPECT_EQ(s.Positions(0x28D2), Ints{195});
    EXPECT_TRUE(s.Drain(0x28D1).empty());
    EXPECT_FALSE(s.slider.Dragging());
}

TEST(SliderMouse, PressOnThumbCentreWithoutMoving) {
    Slider s(128);  // centre pixel 65
    s.Post(WM_LBUTTONDOWN, 65, 6, MK_LBUTTON);
    EXPECT_TRUE(s.Drain(0x28D1).empty());
    s.Post(WM_LBUTTONUP, 65);
    EXPECT_EQ(s.Positions(0x28D2), Ints{128});
}

TEST(SliderMouse, MovesToTheSamePixelBothPost) {
    Slider s(0);
    s.Post(WM_LBUTTONDOWN, 1, 6, MK_LBUTTON);  // on the thumb, offset 0
    EXPECT_TRUE(s.Drain(0x28D1).empty());
    s.Post(WM_MOUSEMOVE, 5, 6, MK_LBUTTON);
    s.Post(WM_MOUSEMOVE, 5, 6, MK_LBUTTON);
    EXPECT_EQ(s.Positions(0x28D1), (Ints{7, 7}));
    EXPECT_EQ(s.DrawnCentre(), 4);
}

TEST(SliderMouse, DragPastBothEndsClamps) {
    Slider s(128);
    s.Post(WM_LBUTTONDOWN, 66, 6, MK_LBUTTON);  // on the thumb, one right of its centre
    s.Post(WM_MOUSEMOVE, -40, 6, MK_LBUTTON);   // left of the control: negative x
    EXPECT_EQ(s.Positions(0x28D1).back(), 0);
    EXPECT_EQ(s.DrawnCentre(), 1);
    s.Post(WM_MOUSEMOVE, 400, -3, MK_LBUTTON);
    EXPECT_EQ(s.Positions(0x28D1), Ints{255});
    EXPECT_EQ(s.DrawnCentre(), 130);
    // The right clamp is pixel 131 (width minus half the thumb), which is not
    // the pixel 255 is drawn at, so each further move posts 255 again.
    s.Post(WM_MOUSEMOVE, 900, 6, MK_LBUTTON);
    EXPECT_EQ(s.Positions(0x28D1), Ints{255});
    // At the left clamp the pixels agree: nothing more is posted.
    s.Post(WM_MOUSEMOVE, -900, 6, MK_LBUTTON);
    s.Post(WM_MOUSEMOVE, -30000, 6, MK_LBUTTON);
    EXPECT_EQ(s.Positions(0x28D1), Ints{0});
    s.Post(WM_MOUSEMOVE, 900, 6, MK_LBUTTON);
    EXPECT_EQ(s.Positions(0x28D1), Ints{255});
    s.Post(WM_LBUTTONUP, 900);
    EXPECT_EQ(s.Positions(0x28D2), Ints{255});
    // No drag after the release: moves do nothing.
    s.Post(WM_MOUSEMOVE, 10, 6);
    EXPECT_TRUE(s.Drain(0x28D1).empty());
    EXPECT_EQ(s.slider.GetPos(), 255);
}

TEST(SliderMouse, RealDragWithXdotool) {
    Slider s(0);
    POINT a = ui::ScreenPoint(s.hwnd(), 1, 6), b = ui::ScreenPoint(s.hwnd(), 200, 6);
    auto xy = [](POINT p) { return std::to_string(p.x) + " " + std::to_string(p.y); };
    ASSERT_TRUE(ui::XDo("mousemove " + xy(a) + " mousedown 1 mousemove " + xy(b) + " mouseup 1"));
    ASSERT_TRUE(ui::PumpUntil([&] { return !s.host.Take(0x28D2).empty(); }, 3000));
    EXPECT_EQ(s.slider.GetPos(), 255);
    EXPECT_EQ(s.DrawnCentre(), 130);
}

TEST(SliderKeys, StepsAndRangeEnds) {
    struct { int from; UINT vk; int to; } cases[] = {
        {0, VK_HOME, 0},    {10, VK_PRIOR, 0}, {250, VK_NEXT, 255}, {100, VK_PRIOR, 80}, {100, VK_NEXT, 120},
        {7, VK_END, 255},   {200, VK_HOME, 0}, {0, VK_LEFT, 0},     {0, VK_UP, 0},       {255, VK_RIGHT, 255},
        {255, VK_DOWN, 255}, {5, VK_RIGHT, 6}, {5, VK_DOWN, 6},     {5, VK_LEFT, 4},     {5, VK_UP, 4},
    };
    Slider s;
    for (auto c : cases) {
        s.slider.SetPos(c.from);
        s.Key(c.vk);
        EXPECT_EQ(s.Positions(0x28D2), Ints{c.to}) << "key " << c.vk << " from " << c.from;
        EXPECT_EQ(s.slider.GetPos(), c.to);
    }
    s.slider.SetPos(40);
    s.Key('A');
    s.Key(VK_SPACE);
    EXPECT_TRUE(s.Drain(0x28D2).empty());
    EXPECT_EQ(s.slider.GetPos(), 40);
    // Each WM_KEYDOWN is one step whatever its repeat count.
    PostMessageW(s.hwnd(), WM_KEYDOWN, VK_RIGHT, 5);
    EXPECT_EQ(s.Positions(0x28D2), Ints{41});
    EXPECT_EQ(SendMessageW(s.hwnd(), WM_GETDLGCODE, 0, 0), (LRESULT)DLGC_WANTALLKEYS);
}

TEST(SliderInput, OffIgnoresMouseAndKeys) {
    Slider s(100, false);
    HWND before = GetFocus();
    s.Post(WM_LBUTTONDOWN, 20, 6, MK_LBUTTON);
    s.Post(WM_MOUSEMOVE, 60, 6, MK_LBUTTON);
    s.Post(WM_LBUTTONUP, 60);
    s.Key(VK_HOME);
    s.Key(VK_RIGHT);
    ui::PumpIdle();
    EXPECT_TRUE(s.host.all.empty());
    EXPECT_EQ(s.slider.GetPos(), 100);
    EXPECT_EQ(GetFocus(), before);
    EXPECT_NE(GetCapture(), s.hwnd());
}

TEST(SliderInput, OffDuringDragEndsIt) {
    Slider s(0);
    s.Post(WM_LBUTTONDOWN, 1, 6, MK_LBUTTON);
    ui::PumpIdle();
    ASSERT_TRUE(s.slider.Dragging());
    s.slider.EnableInput(FALSE);
    EXPECT_FALSE(s.slider.Dragging());
    EXPECT_NE(GetCapture(), s.hwnd());
    s.Post(WM_LBUTTONUP, 1);
    EXPECT_TRUE(s.Drain(0x28D2).empty());
    // Back on, moves without a new press do nothing.
    s.slider.EnableInput(TRUE);
    s.Post(WM_MOUSEMOVE, 80, 6, MK_LBUTTON);
    EXPECT_TRUE(s.Drain(0x28D1).empty());
}

TEST(SliderPos, SetPosClampsAndPostsNothing) {
    Slider s(0);
    s.slider.SetPos(300);
    EXPECT_EQ(s.slider.GetPos(), 255);
    s.slider.SetPos(-5);
    EXPECT_EQ(s.slider.GetPos(), 0);
    // Minimum above maximum: the minimum wins.
    s.slider.SetRangeMin(50, FALSE);
    s.slider.SetRangeMax(10, TRUE);
    s.slider.SetPos(30);
    EXPECT_EQ(s.slider.GetPos(), 50);
    ui::PumpIdle();
    EXPECT_TRUE(s.host.all.empty());
}

TEST(SliderPos, DegenerateGeometryDoesNotDivideByZero) {
    Slider s(0);
    // Equal range ends: every position maps to the start, every pixel to the minimum.
    s.slider.SetRange(5, 5, TRUE);
    s.slider.SetPos(9);
    EXPECT_EQ(s.slider.GetPos(), 5);
    EXPECT_EQ(s.slider.PosToPixel(5), 1);
    s.Post(WM_LBUTTONDOWN, 100, 6, MK_LBUTTON);
    s.Post(WM_MOUSEMOVE, 120, 6, MK_LBUTTON);
    s.Post(WM_LBUTTONUP, 120);
    EXPECT_EQ(s.Positions(0x28D1), (Ints{5, 5}));
    EXPECT_EQ(s.slider.GetPos(), 5);
    EXPECT_EQ(s.DrawnCentre(), 1);

    // A track no wider than its thumb: every pixel is the minimum.
    s.slider.SetRange(0, 255, FALSE);
    s.slider.SetPos(200);
    ASSERT_TRUE(s.slider.LoadTrackBitmaps(238));  // 3 x 12, like the thumb
    EXPECT_EQ(s.slider.PixelToPos(1), 0);
    EXPECT_EQ(s.slider.PixelToPos(2), 0);
    EXPECT_EQ(s.slider.PosToPixel(200), 1);
    s.Post(WM_LBUTTONDOWN, 2, 6, MK_LBUTTON);  // on the thumb: offset 1
    s.Post(WM_MOUSEMOVE, -5, 6, MK_LBUTTON);   // clamps to pixel 1, the thumb's own
    s.Post(WM_MOUSEMOVE, 40, 6, MK_LBUTTON);   // clamps to pixel 2
    s.Post(WM_LBUTTONUP, 40);
    EXPECT_EQ(s.Positions(0x28D1), Ints{0});
    EXPECT_EQ(s.slider.GetPos(), 0);
}

TEST(SliderPaint, RepeatedPaintsLeaveNoGdiObjects) {
    Slider s(0);
    auto paint = [&](int n) {
        for (int i = 0; i < n; ++i) {
            s.slider.SetPos(i % 256);
            UpdateWindow(s.hwnd());
        }
    };
    paint(5);
    int before = ui::GdiCapacity();
    paint(300);
    int after = ui::GdiCapacity();
    EXPECT_LE(before - after, 20) << "300 paints used up GDI objects";
}

TEST(SliderBitmaps, LoadFailureAndDrop) {
    Slider s;
    EXPECT_FALSE(s.slider.LoadThumbBitmaps(31999));
    EXPECT_TRUE(s.slider.LoadThumbBitmaps(0));
    EXPECT_TRUE(s.slider.LoadTrackBitmaps(0));
    ui::PumpIdle();  // paints with neither bitmap without failing
    EXPECT_TRUE(s.slider.LoadTrackBitmaps(241));
    EXPECT_TRUE(s.slider.LoadThumbBitmaps(243));
    s.slider.SetPos(0);
    EXPECT_EQ(s.DrawnCentre(), 1);
}

}  // namespace
