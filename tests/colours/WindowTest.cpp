// The main window's own handlers, through the real program: the drag strip,
// the keys it swallows, the About box of its system menu, the repaint of
// its colour fields and its Chinese tooltips. Pointer input is real
// (xdotool); what happened is read from its windows and from the screen.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UiTest.h"
#include "support/AppHarness.h"
#include "support/SimHal.h"

namespace {

const int kFirstEffect = 1504, kBar = 1013, kLed1 = 1014;
const UINT kAboutCommand = 0x10;

struct Session {
    simhal::Config hal;
    std::unique_ptr<app::App> app;

    explicit Session(const std::string& name, int modules = 1) : hal(name) {
        for (int i = 0; i < modules; ++i) hal.devices.push_back({simhal::ModuleXml(8)});
        hal.Apply();
        app.reset(new app::App(name));
    }
    bool Start(std::string* why) {
        // The pointer off the window: a hovered button shows its hot face.
        ui::XDo("mousemove 0 0");
        if (!app->Start(why)) return false;
        app->Redraw(nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        return true;
    }
    app::App* operator->() { return app.get(); }
};

RECT WindowRectOf(HWND h) {
    RECT r = {};
    GetWindowRect(h, &r);
    return r;
}

std::string Where(const RECT& r) { return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")"; }

std::vector<HWND> VisibleWindowsOf(DWORD pid, const wchar_t* className) {
    return app::WindowsOf(pid, className, true);
}

// The screen's pixels of a window rectangle (0x00RRGGBB).
std::vector<DWORD> ScreenPixels(const RECT& r) {
    std::vector<DWORD> px;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            COLORREF c = ui::ScreenPixel(x, y);
            px.push_back(DWORD(GetRValue(c)) << 16 | DWORD(GetGValue(c)) << 8 | GetBValue(c));
        }
    return px;
}

// ---- drag strip ---------------------------------------------------------------------

struct DragCase {
    int d;       // press this many pixels below the window's top edge
    bool moves;  // the window follows the pointer
};

// Presses on the window's own background at x 300 (no control there) and
// drags by (40, 30); only the band 1 to 20 pixels below the top is a caption.
TEST(DragStrip, OnlyTheTopTwentyPixelsMoveTheWindow) {
    Session s("DragStrip");
    std::string why;
    ASSERT_TRUE(s.Start(&why)) << why;
    const DragCase cases[] = {{21, false}, {1, true}, {0, false}, {20, true}, {40, false}};
    for (const DragCase& c : cases) {
        const RECT before = WindowRectOf(s->Window());
        const int x = before.left + 300, y = before.top + c.d;
        ASSERT_TRUE(ui::XDo("mousemove " + std::to_string(x) + " " + std::to_string(y) +
                            " mousedown 1 sleep 0.2 mousemove " + std::to_string(x + 20) + " " +
                            std::to_string(y + 15) + " sleep 0.2 mousemove " + std::to_string(x + 40) + " " +
                            std::to_string(y + 30) + " sleep 0.2 mouseup 1 sleep 0.1 mousemove 0 0"));
        ASSERT_TRUE(s->Sync());
        RECT want = before;
        if (c.moves) OffsetRect(&want, 40, 30);
        RECT now = {};
        bool there = app::WaitUntil(
            [&] {
                now = WindowRectOf(s->Window());
                return EqualRect(&now, &want) != 0;
            },
            c.moves ? 5000 : 300, 20);
        EXPECT_TRUE(there) << "press " << c.d << " px below the top: window at " << Where(now) << ", want "
                           << Where(want);
    }
    EXPECT_TRUE(s->Running());
}

// ---- keys ---------------------------------------------------------------------------

// Enter and Escape reach the window as its dialog keys would (the dialog
// manager turns them into OK and Cancel) and end nothing; the system
// menu's Close still does.
TEST(Keys, EnterAndEscapeDoNotCloseTheWindow) {
    Session s("Keys");
    std::string why;
    ASSERT_TRUE(s.Start(&why)) << why;
    const HWND targets[] = {s->Window(), s->Control(kFirstEffect)};
    for (HWND target : targets) {
        for (WPARAM key : {WPARAM(VK_ESCAPE), WPARAM(VK_RETURN)}) {
            ASSERT_TRUE(PostMessageW(target, WM_KEYDOWN, key, 1));
            PostMessageW(target, WM_KEYUP, key, 0xC0000001);
            ASSERT_TRUE(s->Sync());
            EXPECT_FALSE(s->WaitExit(500)) << "key " << key << " ended the program";
            ASSERT_TRUE(IsWindowVisible(s->Window())) << "key " << key;
        }
    }
    EXPECT_TRUE(s->Boxes().empty());
    s->Post(WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(s->WaitExit(10000)) << "Close of the system menu did not end the program";
}

// ---- About box ----------------------------------------------------------------------

HWND WaitForAbout(const app::App& a, DWORD timeoutMs = 10000) {
    app::Box box;
    if (!app::WaitUntil(
            [&] {
                for (const app::Box& b : a.Boxes())
                    if (b.title == L"About Prismel") {
                        box = b;
                        return true;
                    }
                return false;
            },
            timeoutMs, 20))
        return nullptr;
    return box.hwnd;
}

std::wstring Text(HWND h) { return app::WindowText(h); }

// The About item sits at the end of the system menu, which Alt+Space
// opens (Wine does not open it for a right click on a hit-test caption of
// a window without a frame); Up from the open menu selects the last item,
// Enter runs it.
TEST(About, OpensFromTheSystemMenuAndClosesEachWay) {
    Session s("About");
    std::string why;
    ASSERT_TRUE(s.Start(&why)) << why;
    ASSERT_TRUE(s->Post(WM_SYSCOMMAND, SC_KEYMENU, ' '));
    HWND menu = nullptr;
    ASSERT_TRUE(app::WaitUntil(
        [&] {
            std::vector<HWND> menus = VisibleWindowsOf(s->Pid(), L"#32768");
            menu = menus.empty() ? nullptr : menus.front();
            return menu != nullptr;
        },
        5000, 20))
        << "no system menu after Alt+Space";
    PostMessageW(menu, WM_KEYDOWN, VK_UP, 1);
    PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 1);
    HWND about = WaitForAbout(*s.app);
    ASSERT_NE(about, nullptr) << "no About box from the system menu";

    bool sawName = false, sawOk = false;
    for (HWND c = GetWindow(about, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        sawName = sawName || Text(c) == L"Prismel，2.0";
        sawOk = sawOk || (GetDlgCtrlID(c) == IDOK && Text(c) == L"确定");
    }
    EXPECT_TRUE(sawName);
    EXPECT_TRUE(sawOk);
    // Modal: the main window takes no input while it is open.
    EXPECT_FALSE(IsWindowEnabled(s->Window()));

    // OK (the button's click), Escape, the close box: each ends only the box.
    struct Way {
        const char* name;
        UINT msg;
        WPARAM wp;
    } const ways[] = {{"OK", WM_COMMAND, IDOK}, {"Escape", WM_KEYDOWN, VK_ESCAPE}, {"close box", WM_SYSCOMMAND, SC_CLOSE}};
    for (const Way& way : ways) {
        if (!about) {
            s->Post(WM_SYSCOMMAND, kAboutCommand, 0);
            about = WaitForAbout(*s.app);
            ASSERT_NE(about, nullptr) << "no About box from its system command";
        }
        PostMessageW(about, way.msg, way.wp, way.msg == WM_KEYDOWN ? 1 : 0);
        EXPECT_TRUE(app::WaitUntil([&] { return !IsWindow(about) || !IsWindowVisible(about); }, 5000, 20))
            << way.name << " did not close the About box";
        EXPECT_TRUE(app::WaitUntil([&] { return IsWindowEnabled(s->Window()) != 0; }, 5000, 20)) << way.name;
        EXPECT_TRUE(s->Running()) << way.name;
        about = nullptr;
    }
    EXPECT_TRUE(s->Boxes().empty());
}

// ---- tooltips -----------------------------------------------------------------------

// Hovers an effect button and returns the pixels of the tooltip that shows.
bool TipPixels(const app::App& a, int id, std::vector<DWORD>* px, RECT* where) {
    RECT r = WindowRectOf(a.Control(id));
    if (!ui::XDo("mousemove " + std::to_string((r.left + r.right) / 2) + " " + std::to_string((r.top + r.bottom) / 2) +
                 " sleep 0.1 mousemove " + std::to_string((r.left + r.right) / 2 + 1) + " " +
                 std::to_string((r.top + r.bottom) / 2 + 1)))
        return false;
    HWND tip = nullptr;
    if (!app::WaitUntil(
            [&] {
                std::vector<HWND> tips = VisibleWindowsOf(a.Pid(), TOOLTIPS_CLASSW);
                tip = tips.empty() ? nullptr : tips.front();
                return tip != nullptr;
            },
            8000, 20))
        return false;
    // Drawn once it has shown.
    std::vector<DWORD> last;
    app::WaitUntil(
        [&] {
            *where = WindowRectOf(tip);
            std::vector<DWORD> now = ScreenPixels(*where);
            bool same = !now.empty() && now == last;
            last = now;
            return same;
        },
        3000, 100);
    *px = last;
    return !px->empty();
}

// The tooltips of the first two effect buttons ("常亮", "呼吸") have the
// same number of characters: drawn as boxes for a missing font they would
// look the same; drawn as glyphs they differ.
TEST(Tooltips, ChineseGlyphsAreDrawn) {
    Session s("Tooltips");
    std::string why;
    ASSERT_TRUE(s.Start(&why)) << why;
    std::vector<DWORD> first, second;
    RECT r1 = {}, r2 = {};
    ASSERT_TRUE(TipPixels(*s.app, kFirstEffect, &first, &r1)) << "no tooltip over effect button 1";
    ui::XDo("mousemove 0 0");
    ASSERT_TRUE(app::WaitUntil([&] { return VisibleWindowsOf(s->Pid(), TOOLTIPS_CLASSW).empty(); }, 5000, 20));
    ASSERT_TRUE(TipPixels(*s.app, kFirstEffect + 1, &second, &r2)) << "no tooltip over effect button 2";
    ui::XDo("mousemove 0 0");
    // Inked pixels: the text's colour differs from the tip's background
    // (its top-left inner pixel).
    auto inked = [](const std::vector<DWORD>& px, const RECT& r) {
        const int w = r.right - r.left;
        const DWORD back = px[size_t(2) * w + 2];
        int n = 0;
        for (DWORD p : px) n += p != back;
        return n;
    };
    EXPECT_GT(inked(first, r1), 20);
    EXPECT_NE(first, second) << "the two Chinese tooltips look the same: their glyphs are missing";
}

}  // namespace
