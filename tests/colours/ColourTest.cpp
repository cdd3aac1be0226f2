// Presets, colour wheel and RGB sliders of the real main window. Clicks are
// posted as the skin buttons post them, the pointer is real (xdotool);
// what the window shows is read from its texts and from the screen, what
// it stores from the records that Apply sends to a test reader of the
// mailslot.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SlotReader.h"
#include "UiTest.h"
#include "support/AppHarness.h"
#include "support/SimHal.h"

namespace {

const int kFirstEffect = 1504, kHiddenApply = 1000, kTextRed = 1007, kTextGreen = 1008, kTextBlue = 1009,
          kWheel = 1010, kBar = 1013, kLed1 = 1014, kPreview = 1025, kSliderRed = 1547, kSliderGreen = 1548,
          kSliderBlue = 1549;
const UINT kPosChanging = WM_USER + 9425;
const int kWheelX = 669, kWheelY = 130;

int PresetId(int i) { return 1538 + i; }
int PresetNormal(int i) { return 208 + 2 * i; }
int PresetHot(int i) { return 209 + 2 * i; }

struct PresetColours {
    COLORREF display, device;
};
const PresetColours kPresets[9] = {
    {},
    {RGB(255, 255, 60), 0x0000C8FF},   {RGB(239, 189, 44), 0x00001FFF}, {RGB(219, 23, 48), 0x000000FF},
    {RGB(231, 149, 201), 0x006822FF}, {RGB(255, 255, 255), 0x00FFFFFF}, {RGB(104, 183, 74), 0x0000FF00},
    {RGB(67, 119, 197), 0x00FF0000},  {RGB(97, 54, 160), 0x00800080},
};

std::string Hex(unsigned v) {
    char b[16];
    snprintf(b, sizeof b, "0x%08X", v);
    return b;
}

std::wstring Text(HWND h) { return app::WindowText(h); }

std::wstring Component(int v) { return std::to_wstring(v) + L" "; }

// One program on one 8-LED module, with this test as the mailslot's reader.
struct Session {
    simhal::Config hal;
    std::unique_ptr<app::App> app;
    SlotReader slot;

    explicit Session(const std::string& name) : hal(name) {
        hal.devices.push_back({simhal::ModuleXml(8)});
        hal.Apply();
        app.reset(new app::App(name));
    }
    bool Start(std::string* why) {
        if (!slot.Open(why)) return false;
        ui::XDo("mousemove 0 0");
        if (!app->Start(why)) return false;
        Settle();
        return true;
    }
    app::App& A() { return *app; }

    bool Flush() { return app->Sync(); }
    // Has the window paint what is pending, as between a user's clicks.
    void Settle() { app->Redraw(nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN); }
    void Click(int id) {
        ASSERT_TRUE(app->Click(id)) << "control " << id;
        ASSERT_TRUE(Flush());
        Settle();
    }
    // The window's centre pixel of a control as the screen shows it.
    COLORREF Pixel(int id) {
        RECT r = {};
        GetWindowRect(app->Control(id), &r);
        return ui::ScreenPixel((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // A field's colour after it has painted itself anew.
    COLORREF Repainted(int id) {
        app->Redraw(app->Control(id), RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        return Pixel(id);
    }
    std::vector<std::wstring> Texts() {
        return {Text(app->Control(kTextRed)), Text(app->Control(kTextGreen)), Text(app->Control(kTextBlue))};
    }
    // The thumb's centre column (its white line) in the slider, -1 if none.
    int Thumb(int id) {
        HWND s = app->Control(id);
        app->Redraw(s, RDW_INVALIDATE | RDW_UPDATENOW);
        RECT r = {};
        GetWindowRect(s, &r);
        for (int x = r.left; x < r.right; ++x)
            if (ui::ScreenPixel(x, r.top) == RGB(255, 255, 255)) return x - r.left;
        return -1;
    }
    // Where the slider draws the thumb of a position (range 0..255, 132
    // pixels wide, thumb 3 wide).
    static int ThumbOf(int pos) { return int(129.0 * pos / 255.0) + 1; }

    // The record of the next Apply.
    bool Apply(EffectRecord* rec) {
        const size_t before = slot.Messages().size();
        if (!app->Click(kHiddenApply)) return false;
        if (!slot.WaitForMessages(before + 1, 10000)) return false;
        *rec = slot.Messages()[before].Record();
        return Flush();
    }
    // Places the real pointer on a point of the window's client area.
    bool PointAt(int x, int y) {
        RECT w = {};
        GetWindowRect(app->Window(), &w);
        return ui::XDo("mousemove " + std::to_string(w.left + x) + " " + std::to_string(w.top + y));
    }
};

#define START(s)                              \
    std::string why;                          \
    ASSERT_TRUE((s).Start(&why)) << why;

void ExpectShown(Session& s, int r, int g, int b, int field, const std::string& what) {
    const COLORREF c = RGB(r, g, b);
    EXPECT_EQ(s.Texts(), (std::vector<std::wstring>{Component(r), Component(g), Component(b)})) << what;
    EXPECT_EQ(s.Pixel(kPreview), c) << what << ": preview";
    EXPECT_EQ(s.Pixel(field), c) << what << ": field " << field;
    EXPECT_EQ(s.Thumb(kSliderRed), Session::ThumbOf(r)) << what << ": red thumb";
    EXPECT_EQ(s.Thumb(kSliderGreen), Session::ThumbOf(g)) << what << ": green thumb";
    EXPECT_EQ(s.Thumb(kSliderBlue), Session::ThumbOf(b)) << what << ": blue thumb";
}

// ---- presets ------------------------------------------------------------------------

// Every preset on the bar: the window shows its display colour, the record
// of Apply carries its device colour, and only it shows as selected.
TEST(Presets, EachShowsItsColourAndSendsItsModuleColour) {
    Session s("Presets");
    START(s);
    s.Click(kFirstEffect);  // Static
    for (int i = 1; i <= 8; ++i) {
        const std::string what = "preset " + std::to_string(i);
        s.Click(PresetId(i));
        const COLORREF d = kPresets[i].display;
        ExpectShown(s, GetRValue(d), GetGValue(d), GetBValue(d), kBar, what);
        for (int j = 1; j <= 8; ++j)
            EXPECT_TRUE(s.A().WaitForControlBitmap(PresetId(j), j == i ? PresetHot(j) : PresetNormal(j)))
                << what << ": face of preset " << j;
        EffectRecord rec;
        ASSERT_TRUE(s.Apply(&rec)) << what;
        EXPECT_EQ(rec.bBar, 1) << what;
        EXPECT_EQ(Hex(rec.clrBar), Hex(kPresets[i].device)) << what;
        EXPECT_EQ(s.Repainted(kBar), d) << what << ": bar field after Apply";
    }
}

// Preset 3 with LED 4 as the target: the modules get pure red for LED 4,
// the window its own shade.
TEST(Presets, ThreeOnLedFour) {
    Session s("PresetLed");
    START(s);
    s.Click(kFirstEffect);
    s.Click(kLed1 + 3);
    s.Click(PresetId(3));
    ExpectShown(s, 219, 23, 48, kLed1 + 3, "preset 3 on LED 4");
    EXPECT_TRUE(s.A().WaitForControlBitmap(PresetId(3), 215));
    EffectRecord rec;
    ASSERT_TRUE(s.Apply(&rec));
    EXPECT_EQ(rec.bBar, 0);
    EXPECT_EQ(Hex(rec.clrLed[3]), Hex(0x000000FF));
    for (int k = 0; k < 8; ++k)
        if (k != 3) {
            EXPECT_EQ(Hex(rec.clrLed[k]), Hex(0x00FFFFFF)) << "LED " << k + 1;
        }
    EXPECT_EQ(s.Repainted(kLed1 + 3), RGB(219, 23, 48));
    EXPECT_EQ(s.Repainted(kLed1), RGB(255, 255, 255));
}

// ---- colour wheel -------------------------------------------------------------------

TEST(Wheel, CentrePicksItsPixelForBothColours) {
    Session s("WheelCentre");
    START(s);
    s.Click(kFirstEffect);
    ASSERT_TRUE(s.PointAt(kWheelX, kWheelY));
    s.Click(kWheel);
    ExpectShown(s, 253, 255, 246, kBar, "wheel centre");
    EffectRecord rec;
    ASSERT_TRUE(s.Apply(&rec));
    EXPECT_EQ(Hex(rec.clrBar), Hex(0x00F6FFFD));
    EXPECT_EQ(s.Repainted(kBar), COLORREF(0x00F6FFFD));
    ui::XDo("mousemove 0 0");
}

// Points by their offset from the centre: inside the disk (distance under
// 84) the pick shows the wheel's pixel there, from 84 on nothing changes.
TEST(Wheel, PickDiskEndsAtRadius84) {
    Session s("WheelEdge");
    START(s);
    s.Click(kFirstEffect);
    ASSERT_TRUE(s.PointAt(kWheelX, kWheelY));
    s.Click(kWheel);
    struct Case {
        int dx, dy;
        bool picks;
    } const cases[] = {{84, 0, false}, {83, 0, true}, {0, -84, false}, {59, 59, true}, {-60, 60, false},
                       {-84, 0, false}, {0, 0, true}, {-84 + 1, 0, true}, {-83, -3, true}, {85, 85, false}};
    std::vector<std::wstring> last = s.Texts();
    COLORREF lastColour = RGB(253, 255, 246);
    for (const Case& c : cases) {
        const std::string what = "offset (" + std::to_string(c.dx) + "," + std::to_string(c.dy) + ")";
        ASSERT_TRUE(s.PointAt(kWheelX + c.dx, kWheelY + c.dy));
        RECT w = {};
        GetWindowRect(s.A().Window(), &w);
        const COLORREF under = ui::ScreenPixel(w.left + kWheelX + c.dx, w.top + kWheelY + c.dy);
        s.Click(kWheel);
        if (c.picks) {
            lastColour = under;
            last = {Component(GetRValue(under)), Component(GetGValue(under)), Component(GetBValue(under))};
        }
        EXPECT_EQ(s.Texts(), last) << what;
        EXPECT_EQ(s.Pixel(kBar), lastColour) << what;
        EXPECT_EQ(s.Thumb(kSliderRed), Session::ThumbOf(GetRValue(lastColour))) << what;
    }
    EffectRecord rec;
    ASSERT_TRUE(s.Apply(&rec));
    EXPECT_EQ(Hex(rec.clrBar), Hex(lastColour & 0xFFFFFF));
    ui::XDo("mousemove 0 0");
}

// ---- sliders ------------------------------------------------------------------------

// After preset 6 (module colour pure green) a drag of the green slider
// sets only the G text; preview, field and both stored colours take the
// three slider positions.
TEST(Sliders, DragChangesItsTextAndTheWholeColour) {
    Session s("SliderDrag");
    START(s);
    s.Click(kFirstEffect);
    s.Click(PresetId(6));
    ExpectShown(s, 104, 183, 74, kBar, "preset 6");
    // Texts that no handler writes, to see which one the drag rewrites.
    for (int id : {kTextRed, kTextGreen, kTextBlue})
        SendMessageTimeoutW(s.A().Control(id), WM_SETTEXT, 0, LPARAM(L"x"), SMTO_NORMAL, 2000, nullptr);

    RECT r = {};
    GetWindowRect(s.A().Control(kSliderGreen), &r);
    const int x = r.left + Session::ThumbOf(183), y = (r.top + r.bottom) / 2;
    ASSERT_TRUE(ui::XDo("mousemove " + std::to_string(x) + " " + std::to_string(y) + " mousedown 1 sleep 0.1 mousemove " +
                        std::to_string(x - 20) + " " + std::to_string(y) + " sleep 0.1 mousemove " +
                        std::to_string(x - 40) + " " + std::to_string(y) + " sleep 0.1 mouseup 1 mousemove 0 0"));
    ASSERT_TRUE(s.Flush());
    const std::wstring green = Text(s.A().Control(kTextGreen));
    ASSERT_NE(green, L"x") << "the drag reached no handler";
    const int g = _wtoi(green.c_str());
    EXPECT_EQ(green, Component(g));
    EXPECT_LT(g, 183);
    EXPECT_EQ(s.Thumb(kSliderGreen), Session::ThumbOf(g));
    EXPECT_EQ(Text(s.A().Control(kTextRed)), L"x");
    EXPECT_EQ(Text(s.A().Control(kTextBlue)), L"x");
    EXPECT_EQ(s.Pixel(kPreview), RGB(104, g, 74));
    EXPECT_EQ(s.Pixel(kBar), RGB(104, g, 74));

    EffectRecord rec;
    ASSERT_TRUE(s.Apply(&rec));
    EXPECT_EQ(Hex(rec.clrBar), Hex(RGB(104, g, 74))) << "the slider colour replaces the preset's module colour";
    EXPECT_EQ(s.Repainted(kBar), RGB(104, g, 74));
}

// ---- effects without user colour ----------------------------------------------------

// With no effect chosen yet, and with each effect at positions 6 to 14,
// presets, wheel and slider notifications change nothing.
TEST(ColourInput, IgnoredWithoutAColourEffect) {
    Session s("NoColourInput");
    START(s);
    ASSERT_TRUE(s.PointAt(kWheelX, kWheelY));
    for (int pos = 0; pos <= 14; ++pos) {
        if (pos >= 1 && pos <= 5) continue;
        const std::string what = "effect position " + std::to_string(pos);
        if (pos) s.Click(kFirstEffect + pos - 1);
        s.Click(PresetId(3));
        s.Click(kWheel);
        s.A().Post(kPosChanging, kSliderGreen, 0);
        s.A().Post(kPosChanging + 1, kSliderRed, 0);
        ASSERT_TRUE(s.Flush());
        EXPECT_EQ(s.Texts(), (std::vector<std::wstring>{L"255 ", L"255 ", L"255 "})) << what;
        EXPECT_TRUE(s.A().WaitForControlBitmap(PresetId(3), PresetNormal(3))) << what;
        EXPECT_EQ(s.Pixel(kPreview), RGB(255, 255, 255)) << what;
        EXPECT_EQ(s.Thumb(kSliderRed), Session::ThumbOf(255)) << what;
        if (pos == 13) {
            EffectRecord rec;
            ASSERT_TRUE(s.Apply(&rec));
            EXPECT_EQ(Hex(rec.clrBar), Hex(0x00FFFFFF));
            for (int k = 0; k < 8; ++k) EXPECT_EQ(Hex(rec.clrLed[k]), Hex(0x00FFFFFF)) << "LED " << k + 1;
        }
    }
    ui::XDo("mousemove 0 0");
}

// ---- field painting -----------------------------------------------------------------

// A window of this test covers the fields and goes again: the fields paint
// themselves with their stored colours.
TEST(Fields, RepaintWithTheirColoursAfterBeingCovered) {
    Session s("FieldsCovered");
    START(s);
    s.Click(kFirstEffect);
    s.Click(PresetId(3));  // the bar
    auto coverAndUncover = [&] {
        RECT f = {};
        GetWindowRect(s.A().Control(kBar), &f);
        HWND cover = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"Static", L"", WS_POPUP | WS_VISIBLE,
                                     f.left - 10, f.top - 10, 400, 60, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(cover, nullptr);
        UpdateWindow(cover);
        ui::PumpUntil([&] { return s.Pixel(kLed1 + 3) != RGB(104, 183, 74) && s.Pixel(kBar) != RGB(219, 23, 48); },
                      3000);
        DestroyWindow(cover);
        ui::PumpIdle();
    };
    coverAndUncover();
    EXPECT_TRUE(app::WaitUntil([&] { return s.Pixel(kBar) == RGB(219, 23, 48); }, 5000, 20));
    EXPECT_TRUE(app::WaitUntil([&] { return s.Pixel(kLed1) == RGB(255, 255, 255); }, 5000, 20));

    s.Click(kLed1 + 3);
    s.Click(PresetId(6));
    coverAndUncover();
    EXPECT_TRUE(app::WaitUntil([&] { return s.Pixel(kLed1 + 3) == RGB(104, 183, 74); }, 5000, 20));
    EXPECT_TRUE(app::WaitUntil([&] { return s.Pixel(kLed1) == RGB(255, 255, 255); }, 5000, 20));
    EXPECT_TRUE(app::WaitUntil([&] { return s.Pixel(kLed1 + 7) == RGB(255, 255, 255); }, 5000, 20));
}

}  // namespace
