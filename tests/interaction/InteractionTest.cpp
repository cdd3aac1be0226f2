// Clicks in the real main window, from outside: posted clicks that carry
// the control's handle (as a skin button posts them) and real pointer clicks
// through xdotool. What the window did is read from the screen (button faces
// against the program's own bitmaps, the selection frame's pixels), from
// its windows and from its tooltips.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InteractionSession.h"

namespace {

using namespace itest;

std::vector<std::wstring> TipsOf(const app::App& a, int id) {
    std::vector<std::wstring> out;
    for (const app::App::Tool& t : a.Tools())
        if (t.hwnd == a.Control(id)) out.push_back(t.text);
    return out;
}

// ---- the two regimes --------------------------------------------------------------

// With no HAL only language, minimise, close, information and settings
// answer; everything else keeps its start look.
TEST(Regimes, NotReadyAnswersOnlyTheWindowAndLanguageButtons) {
    Session s("notready", {}, true);
    std::string why;
    ASSERT_TRUE(s.Start(&why)) << why;
    app::App& a = *s;

    Click(a, {kFirstEffect, kFirstEffect + 3, kFirstEffect + 13, kSync, kCheck1, kBar, kLed1, 1539, 1010, kApply,
              kDefault});
    for (int i = 0; i < 14; ++i) EXPECT_TRUE(Shows(a, kFirstEffect + i, kEffectGreyed[i])) << "position " << i + 1;
    EXPECT_TRUE(Shows(a, kSync, 198));
    EXPECT_TRUE(Shows(a, kApply, 267));
    EXPECT_TRUE(Shows(a, kDefault, 269));
    EXPECT_FALSE(Visible(a, kBar));
    EXPECT_FALSE(Visible(a, kLed1));
    EXPECT_FALSE(SliderTakesInput(a));

    Click(a, {kEnglish});
    EXPECT_TRUE(Shows(a, kChinese, 194));
    EXPECT_TRUE(Shows(a, kApply, 236));

    Click(a, {kMinimize});
    EXPECT_TRUE(app::WaitUntil([&] { return IsIconic(a.Window()) != FALSE; }, 5000));
    // SW_MINIMIZE would hand the activation on; Wine's virtual desktop
    // keeps it on the minimised window (measured), so only the minimising
    // shows here.
}

TEST(Regimes, ReadyMinimiseKeepsTheWindowActive) {
    Session s("readymin", {8});
    std::string why;
    ASSERT_TRUE(s.Start(&why)) << why;
    app::App& a = *s;
    ASSERT_TRUE(app::WaitUntil([&] { return GetForegroundWindow() == a.Window(); }, 5000));
    Click(a, {kMinimize});
    EXPECT_TRUE(app::WaitUntil([&] { return IsIconic(a.Window()) != FALSE; }, 5000));
    EXPECT_EQ(GetForegroundWindow(), a.Window());
}

struct DialogCase {
    const char* name;
    bool ready;
    int button, pressed, rest;
};
void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.name; }
class DialogButtons : public ::testing::TestWithParam<DialogCase> {};

// Information and settings open their dialog over the disabled main window
// and keep the pressed face until it closes, in both regimes.
TEST_P(DialogButtons, PressedWhileTheirDialogIsOpen) {
    const DialogCase& c = GetParam();
    Session s(c.name, c.ready ? std::vector<int>{8} : std::vector<int>{}, !c.ready);
    std::string why;
    ASSERT_TRUE(s.Start(&why)) << why;
    app::App& a = *s;

    ASSERT_TRUE(a.Click(c.button));
    ASSERT_TRUE(app::WaitUntil([&] { return !a.Boxes().empty(); }, 10000)) << "no dialog";
    app::Box dlg = a.Boxes().front();
    EXPECT_EQ(GetWindow(dlg.hwnd, GW_OWNER), a.Window());
    EXPECT_FALSE(IsWindowEnabled(a.Window()));
    EXPECT_TRUE(Shows(a, c.button, c.pressed));

    PostMessageW(dlg.hwnd, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(app::WaitUntil([&] { return a.Boxes().empty(); }, 10000));
    EXPECT_TRUE(Shows(a, c.button, c.rest));
    EXPECT_TRUE(app::WaitUntil([&] { return IsWindowEnabled(a.Window()) != FALSE; }, 5000));
}

INSTANTIATE_TEST_SUITE_P(Both, DialogButtons,
                         ::testing::Values(DialogCase{"InfoReady", true, kInfo, 142, 141},
                                           DialogCase{"SettingsReady", true, kSettings, 264, 263},
                                           DialogCase{"InfoNotReady", false, kInfo, 142, 141},
                                           DialogCase{"SettingsNotReady", false, kSettings, 264, 263}),
                         [](const ::testing::TestParamInfo<DialogCase>& i) { return std::string(i.param.name); });

class CloseButton : public ::testing::TestWithParam<bool> {};

TEST_P(CloseButton, EndsTheProgram) {
    Session s(GetParam() ? "closeready" : "closenotready", GetParam() ? std::vector<int>{8} : std::vector<int>{},
              !GetParam());
    std::string why;
    ASSERT_TRUE(s.Start(&why)) << why;
    ASSERT_TRUE(s->Click(kClose));
    EXPECT_TRUE(s->WaitExit(10000));
}

INSTANTIATE_TEST_SUITE_P(Both, CloseButton, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Ready" : "NotReady"; });

// A command that names no window (menu, accelerator, IDCANCEL of Alt+F4)
// or a handle that is no window matches no control; IDCANCEL still ends
// the window through the default processing.
TEST(Regimes, CommandWithoutAWindowMatchesNoControl) {
    Session s("nowindow", {8});
    std::string why;
    ASSERT_TRUE(s.Start(&why)) << why;
    app::App& a = *s;
    ASSERT_TRUE(a.Post(WM_COMMAND, MAKEWPARAM(kFirstEffect, BN_CLICKED), 0));
    ASSERT_TRUE(a.Post(WM_COMMAND, MAKEWPARAM(kSync, BN_CLICKED), 0x7FFF0001));
    ASSERT_TRUE(a.Sync());
    ExpectEffectFaces(a, 0);
    EXPECT_TRUE(Shows(a, kSync, 199));
    EXPECT_FALSE(SliderTakesInput(a));
    ASSERT_TRUE(a.Post(WM_COMMAND, IDCANCEL, 0));
    EXPECT_TRUE(a.WaitExit(10000));
}

// ---- language -----------------------------------------------------------------------

const wchar_t* const kTipsZh[14] = {L"常亮",     L"呼吸",     L"闪烁",     L"跳跃闪烁", L"单色跑马灯",
                                    L"多彩跑马灯", L"多彩",     L"极光",     L"多彩呼吸", L"彩虹闪烁",
                                    L"波动",     L"多彩溜溜球", L"星光夜景", L"睡眠"};
const wchar_t* const kTipsEn[14] = {L"Static",       L"Breathing",   L"Flash",
                                    L"Moving Flash", L"Comet",       L"Rainbow Comet",
                                    L"Color Cycle",  L"Rainbow",     L"Breath Rainbow",
                                    L"Moving Flash Rainbow", L"Wave", L"Glowing Yoyo",
                                    L"Starry Night", L"Sleep Lights Out"};

void ExpectLanguage(const app::App& a, bool chinese) {
    EXPECT_TRUE(Shows(a, kChinese, chinese ? 195 : 194));
    EXPECT_TRUE(Shows(a, kEnglish, chinese ? 196 : 197));
    EXPECT_TRUE(Shows(a, kApply, chinese ? 267 : 236));
    EXPECT_TRUE(Shows(a, kDefault, chinese ? 269 : 275));
    for (int i = 0; i < 14; ++i) {
        std::vector<std::wstring> tips = TipsOf(a, kFirstEffect + i);
        ASSERT_EQ(tips.size(), 1u) << "tools of effect position " << i + 1;
        EXPECT_EQ(tips[0], chinese ? kTipsZh[i] : kTipsEn[i]) << "effect position " << i + 1;
    }
}

// Chinese at start; English and back switch the language buttons, the
// faces of Apply and Default and the effect tooltips; the active
// language's button changes nothing. The rest looks the same.
TEST(Language, RoundTripSwitchesFacesAndTooltips) {
    Session s("language", {8, 8});
    std::string why;
    ASSERT_TRUE(s.Start(&why)) << why;
    app::App& a = *s;
    ExpectLanguage(a, true);

    RealClick(a, kEnglish);
    ExpectLanguage(a, false);
    EXPECT_TRUE(Shows(a, kSync, 199));
    EXPECT_TRUE(Shows(a, kFirstEffect, kEffectNormal[0]));

    Click(a, {kEnglish});
    ExpectLanguage(a, false);

    Click(a, {kChinese});
    ExpectLanguage(a, true);
    Click(a, {kChinese});
    ExpectLanguage(a, true);
    EXPECT_TRUE(Shows(a, kSync, 199));
}

// ---- targets and the selection frame ------------------------------------------------

struct LayoutCase {
    const char* name;
    int leds;
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }
class Targets : public ::testing::TestWithParam<LayoutCase> {};

// One target at a time, and the frame follows it: the bar after an effect
// of the first row, then LEDs, then the bar again.
TEST_P(Targets, OneFrameFollowsTheTarget) {
    const int leds = GetParam().leds;
    Session s(GetParam().name, {leds});
    std::string why;
    ASSERT_TRUE(s.Start(&why)) << why;
    app::App& a = *s;

    Click(a, {kFirstEffect});
    EXPECT_TRUE(Visible(a, kBar));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Visible(a, kLed1 + i), i < leds) << "LED " << i + 1;
    EXPECT_TRUE(FramedOnly(a, kBar, leds));

    Click(a, {kLed1 + 2});
    EXPECT_FALSE(Visible(a, kBar));
    EXPECT_EQ(a.ControlRect(kLed1 + 2).left, leds == 8 ? 206 : 277);
    EXPECT_TRUE(FramedOnly(a, kLed1 + 2, leds));

    const int last = kLed1 + leds - 1;
    Click(a, {last});
    EXPECT_TRUE(FramedOnly(a, last, leds));
    // Again on the target: the same frame, nothing else.
    Click(a, {last});
    EXPECT_TRUE(FramedOnly(a, last, leds));

    Click(a, {kBar});
    EXPECT_TRUE(Visible(a, kBar));
    for (int i = 0; i < 8; ++i) EXPECT_FALSE(Visible(a, kLed1 + i)) << "LED " << i + 1;
    EXPECT_TRUE(FramedOnly(a, kBar, leds));

    // The fields come back with the next effect of positions 1 to 3.
    Click(a, {kFirstEffect + 1});
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Visible(a, kLed1 + i), i < leds) << "LED " << i + 1;
    EXPECT_TRUE(FramedOnly(a, kBar, leds));
}

INSTANTIATE_TEST_SUITE_P(Layouts, Targets, ::testing::Values(LayoutCase{"EightLeds", 8}, LayoutCase{"FiveLeds", 5}),
                         [](const ::testing::TestParamInfo<LayoutCase>& i) { return std::string(i.param.name); });

// LED 6 to 8 show all eight fields, whatever was shown before.
TEST(Targets, LedSixShowsAllEightFields) {
    Session s("ledsix", {8});
    std::string why;
    ASSERT_TRUE(s.Start(&why)) << why;
    app::App& a = *s;
    Click(a, {kLed1 + 5});
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(Visible(a, kLed1 + i)) << "LED " << i + 1;
    EXPECT_FALSE(Visible(a, kBar));
    EXPECT_TRUE(FramedOnly(a, kLed1 + 5, 8));
}

// Without a layout for the LED count the bar becomes the target unframed.
TEST(Targets, NoFrameWithoutALayout) {
    Session s("sixleds", {6});
    std::string why;
    ASSERT_TRUE(s.Start(&why)) << why;
    app::App& a = *s;
    Click(a, {kFirstEffect, kBar});
    EXPECT_TRUE(Visible(a, kBar));
    ASSERT_TRUE(a.Sync());
    a.Redraw(nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_EQ(RingOf(a, kBar).framed, 0);
}

struct RepaintCase {
    const char* name;
    int control;                 // repainted: the colour wheel or the preview
    std::vector<int> positions;  // effect positions, each clicked after LED 2
    int framed;                  // the field framed again, 0 for none
};
void PrintTo(const RepaintCase& c, std::ostream* os) { *os << c.name; }
class FrameOnRepaint : public ::testing::TestWithParam<RepaintCase> {};

// A frame is drawn outside the paint cycle, so a repaint of the window over
// it wipes it. While an effect of positions 1 to 5 is selected, a repaint of
// the wheel or the preview draws the target's frame again; with positions
// 6 to 14 it draws none.
TEST_P(FrameOnRepaint, WheelOrPreviewDrawsTheTargetsFrameAgain) {
    const RepaintCase& c = GetParam();
    Session s(c.name, {8});
    std::string why;
    ASSERT_TRUE(s.Start(&why)) << why;
    app::App& a = *s;
    const int framedField = c.framed ? c.framed : kBar;
    for (int p : c.positions) {
        SCOPED_TRACE("position " + std::to_string(p));
        Click(a, {kFirstEffect, kLed1 + 1, kFirstEffect + p - 1});
        ASSERT_TRUE(FramedOnly(a, c.framed, 8));

        // The window repaints its background over the ring, not its controls.
        const RECT f = a.ControlRect(framedField);
        const RECT ring = {f.left - 4, f.top - 4, f.right + 4, f.bottom + 4};
        ASSERT_TRUE(InvalidateRect(a.Window(), &ring, TRUE));
        ASSERT_TRUE(a.Redraw(a.Window(), RDW_UPDATENOW | RDW_NOCHILDREN));
        ASSERT_TRUE(app::WaitUntil([&] { return RingOf(a, framedField).framed == 0; }, 5000, 20))
            << "the repaint did not wipe the frame of " << framedField;

        ASSERT_TRUE(a.Redraw(a.Control(c.control), RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW));
        if (c.framed) {
            EXPECT_TRUE(FramedOnly(a, c.framed, 8));
        } else {
            // Nothing to wait for: a frame drawn would show within this time.
            EXPECT_FALSE(app::WaitUntil([&] { return RingOf(a, kBar).framed > 0 || RingOf(a, kLed1 + 1).framed > 0; },
                                        1000, 20));
        }
    }
}

const int kWheel = 1010, kPreview = 1025;
const std::vector<int> kNoColourPositions = {6, 7, 8, 9, 10, 11, 12, 13, 14};

INSTANTIATE_TEST_SUITE_P(
    Repaints, FrameOnRepaint,
    ::testing::Values(RepaintCase{"WheelPerLed", kWheel, {1, 2, 3}, kLed1 + 1},
                      RepaintCase{"WheelBarOnly", kWheel, {4, 5}, kBar},
                      RepaintCase{"WheelNoColour", kWheel, kNoColourPositions, 0},
                      RepaintCase{"PreviewPerLed", kPreview, {1, 2, 3}, kLed1 + 1},
                      RepaintCase{"PreviewBarOnly", kPreview, {4, 5}, kBar},
                      RepaintCase{"PreviewNoColour", kPreview, kNoColourPositions, 0}),
    [](const ::testing::TestParamInfo<RepaintCase>& i) { return std::string(i.param.name); });

// ---- SYNC and module checks ---------------------------------------------------------

class ModuleChoice : public ::testing::TestWithParam<int> {};

// SYNC off deselects every present module, the checks then toggle one by
// one, SYNC on selects them all again; with SYNC on the checks are dead.
TEST_P(ModuleChoice, SyncOffThenChecksToggleThenSyncOn) {
    const int n = GetParam();
    Session s("modules" + std::to_string(n), std::vector<int>(size_t(n), 8));
    std::string why;
    ASSERT_TRUE(s.Start(&why)) << why;
    app::App& a = *s;
    auto expectModules = [&](std::vector<bool> selected) {
        for (int i = 0; i < n; ++i) {
            EXPECT_TRUE(Shows(a, kCheck1 + i, selected[size_t(i)] ? 204 : 203)) << "check " << i + 1;
            EXPECT_TRUE(Shows(a, kSlot1 + i, selected[size_t(i)] ? 272 : 271)) << "slot " << i + 1;
        }
    };

    Click(a, {kCheck1});
    EXPECT_TRUE(Shows(a, kSync, 199));
    expectModules(std::vector<bool>(size_t(n), true));

    Click(a, {kSync});
    EXPECT_TRUE(Shows(a, kSync, 198));
    expectModules(std::vector<bool>(size_t(n), false));

    std::vector<bool> want(size_t(n), false);
    Click(a, {kCheck1 + n - 1});
    want[size_t(n - 1)] = true;
    expectModules(want);
    Click(a, {kCheck1});
    want[0] = !want[0];
    expectModules(want);
    Click(a, {kCheck1 + n - 1});
    want[size_t(n - 1)] = !want[size_t(n - 1)];
    expectModules(want);

    Click(a, {kSync});
    EXPECT_TRUE(Shows(a, kSync, 199));
    expectModules(std::vector<bool>(size_t(n), true));

    // SYNC off again starts from no module selected.
    Click(a, {kSync});
    expectModules(std::vector<bool>(size_t(n), false));
}

INSTANTIATE_TEST_SUITE_P(Modules, ModuleChoice, ::testing::Values(1, 2, 4),
                         [](const ::testing::TestParamInfo<int>& i) { return std::to_string(i.param); });

// With 5 to 8 modules SYNC switches alone: the slots stay dark.
TEST(ModuleChoice, FiveModulesOnlySyncSwitches) {
    Session s("modules5", std::vector<int>(5, 8));
    std::string why;
    ASSERT_TRUE(s.Start(&why)) << why;
    app::App& a = *s;
    Click(a, {kSync, kCheck1});
    EXPECT_TRUE(Shows(a, kSync, 198));
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(Shows(a, kSlot1 + i, 271)) << "slot " << i + 1;
    Click(a, {kSync});
    EXPECT_TRUE(Shows(a, kSync, 199));
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(Shows(a, kSlot1 + i, 271)) << "slot " << i + 1;
}

// ---- effect buttons -----------------------------------------------------------------

struct EffectClass {
    const char* name;
    std::vector<int> positions;
    bool barShown, ledsShown;
    int framed;  // kBar, 0 none, or -1 for the LED target kept
    bool sliders;
};
void PrintTo(const EffectClass& c, std::ostream* os) { *os << c.name; }
class EffectClasses : public ::testing::TestWithParam<EffectClass> {};

// Each position, clicked while LED 2 is the target: its selected look,
// the fields of its class, the target it leaves and the slider input.
TEST_P(EffectClasses, FieldsTargetAndSliders) {
    const EffectClass& c = GetParam();
    Session s(c.name, {8});
    std::string why;
    ASSERT_TRUE(s.Start(&why)) << why;
    app::App& a = *s;
    // No effect yet: no command enables the sliders.
    Click(a, {kLed1 + 1, kEnglish, kChinese});
    EXPECT_FALSE(SliderTakesInput(a));

    for (int p : c.positions) {
        SCOPED_TRACE("position " + std::to_string(p));
        Click(a, {kFirstEffect, kLed1 + 1});
        ASSERT_TRUE(FramedOnly(a, kLed1 + 1, 8));
        Click(a, {kFirstEffect + p - 1});
        ExpectEffectFaces(a, p);
        EXPECT_EQ(Visible(a, kBar), c.barShown);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(Visible(a, kLed1 + i), c.ledsShown) << "LED " << i + 1;
        EXPECT_TRUE(FramedOnly(a, c.framed < 0 ? kLed1 + 1 : c.framed, 8));
        EXPECT_EQ(SliderTakesInput(a), c.sliders);
        // Which target is left shows in the next first-row effect: the bar
        // is framed again, an LED target gets no frame call.
        Click(a, {kFirstEffect});
        EXPECT_TRUE(FramedOnly(a, c.framed < 0 ? kLed1 + 1 : kBar, 8));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Positions, EffectClasses,
    ::testing::Values(EffectClass{"PerLed", {1, 2, 3}, true, true, -1, true},
                      EffectClass{"BarOnly", {4, 5}, true, false, kBar, true},
                      EffectClass{"NoColour", {6, 7, 8, 9, 10, 11, 12, 13, 14}, false, false, 0, false}),
    [](const ::testing::TestParamInfo<EffectClass>& i) { return std::string(i.param.name); });

}  // namespace
