// Apply and Default clicked in the real main window, and what reaches the
// modules: the records on a test mailslot reader, the simulated HAL's call
// log and the INI files beside the program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InteractionSession.h"
#include "SlotReader.h"

namespace {

using namespace itest;

std::vector<simhal::Call> SetEffects(const Session& s) {
    std::vector<simhal::Call> out;
    for (const simhal::Call& c : simhal::Only(s.hal.Calls(), "SetEffect"))
        if (c.pid == s.app->Pid()) out.push_back(c);
    return out;
}

std::string IniValue(const app::App& a, const wchar_t* file, const wchar_t* key) {
    wchar_t buf[64] = {};
    GetPrivateProfileStringW(L"effect", key, L"<none>", buf, 64, (a.Dir() + L"\\" + file).c_str());
    return simhal::Narrow(buf);
}

// Clicks Apply (or Default) and waits until the click is done: the
// button's look at rest is back and every posted command handled.
void Press(const app::App& a, int button) {
    ASSERT_TRUE(a.Click(button));
    ASSERT_TRUE(a.Sync(20000));
    Settle(a);
}

// The code each effect position sends, SYNC on: position 4 sends 9,
// position 5 sends 7, Sleep Lights Out goes as Static with black colours.
TEST(ApplyButton, SendsTheCodeOfEveryPosition) {
    Session s("codes", {8});
    std::string why;
    ASSERT_TRUE(s.Start(&why)) << why;
    app::App& a = *s;
    SlotReader reader;
    ASSERT_TRUE(reader.Open(&why)) << why;

    const int codes[14] = {1, 2, 3, 9, 7, 8, 4, 5, 6, 10, 11, 12, 13, 1};
    for (int p = 1; p <= 14; ++p) {
        SCOPED_TRACE("position " + std::to_string(p));
        Click(a, {kFirstEffect + p - 1});
        Press(a, kApply);
        ASSERT_TRUE(reader.WaitForMessages(size_t(p), 10000));
        EffectRecord r = reader.Messages()[size_t(p - 1)].Record();
        EXPECT_EQ(r.nEffect, codes[p - 1]);
        EXPECT_EQ(IniValue(a, L"effect.ini", L"effcet"), std::to_string(codes[p - 1]));
        EXPECT_EQ(r.clrBar, p == 14 ? 0u : 0x00FFFFFFu);
    }
    EXPECT_EQ(reader.Messages().size(), 14u);
    EXPECT_TRUE(SetEffects(s).empty());
    EXPECT_TRUE(a.Boxes().empty());
}

// Before any effect the click only shows the pressed look: nothing is sent.
TEST(ApplyButton, NothingChosenSendsNothing) {
    Session s("nothing", {8});
    std::string why;
    ASSERT_TRUE(s.Start(&why)) << why;
    app::App& a = *s;
    SlotReader reader;
    ASSERT_TRUE(reader.Open(&why)) << why;
    Press(a, kApply);
    EXPECT_TRUE(Shows(a, kApply, 267));
    Click(a, {kFirstEffect});
    Press(a, kApply);
    ASSERT_TRUE(reader.WaitForMessages(1, 10000));
    EXPECT_EQ(reader.Messages().size(), 1u);
    EXPECT_EQ(reader.Messages()[0].Record().nEffect, 1);
}

// The target decides the record's bar flag: an LED field, then the bar.
TEST(ApplyButton, TargetChoosesBarOrLeds) {
    Session s("target", {8});
    std::string why;
    ASSERT_TRUE(s.Start(&why)) << why;
    app::App& a = *s;
    SlotReader reader;
    ASSERT_TRUE(reader.Open(&why)) << why;
    Click(a, {kFirstEffect, kLed1 + 2});
    Press(a, kApply);
    Click(a, {kBar});
    Press(a, kApply);
    ASSERT_TRUE(reader.WaitForMessages(2, 10000));
    EXPECT_EQ(reader.Messages()[0].Record().bBar, 0);
    EXPECT_EQ(reader.Messages()[1].Record().bBar, 1);
}

// Default sends the reset effect and puts the window back: no field, no
// frame, no selected effect; the next Apply sends 255 again. The sliders
// keep the input of the last effect position.
TEST(DefaultButton, ResetsTheWindowAndApplySends255) {
    Session s("default", {8});
    std::string why;
    ASSERT_TRUE(s.Start(&why)) << why;
    app::App& a = *s;
    SlotReader reader;
    ASSERT_TRUE(reader.Open(&why)) << why;

    Click(a, {kFirstEffect + 1, kLed1 + 4});
    ASSERT_TRUE(FramedOnly(a, kLed1 + 4, 8));
    Press(a, kDefault);
    ASSERT_TRUE(reader.WaitForMessages(1, 10000));
    EXPECT_EQ(reader.Messages()[0].Record().nEffect, 255);
    EXPECT_EQ(IniValue(a, L"effect.ini", L"effcet"), "255");
    ExpectEffectFaces(a, 0);
    EXPECT_FALSE(Visible(a, kBar));
    for (int i = 0; i < 8; ++i) EXPECT_FALSE(Visible(a, kLed1 + i)) << "LED " << i + 1;
    EXPECT_TRUE(FramedOnly(a, 0, 8));
    EXPECT_TRUE(SliderTakesInput(a));
    EXPECT_TRUE(Shows(a, kDefault, 269));

    Press(a, kApply);
    ASSERT_TRUE(reader.WaitForMessages(2, 10000));
    EffectRecord r = reader.Messages()[1].Record();
    EXPECT_EQ(r.nEffect, 255);
    EXPECT_EQ(r.bBar, 1);  // Default made the bar the target
    EXPECT_EQ(IniValue(a, L"effect.ini", L"effcet"), "255");
}

// SYNC off with two modules, module 2 selected: only its device gets the
// effect and only its file is written. With five modules no module can be
// selected, so Apply only stops the background program's effect.
TEST(SyncOff, ApplyReachesOnlyTheSelectedModules) {
    Session s("synctwo", {8, 8});
    std::string why;
    ASSERT_TRUE(s.Start(&why)) << why;
    app::App& a = *s;
    SlotReader reader;
    ASSERT_TRUE(reader.Open(&why)) << why;
    Click(a, {kFirstEffect + 2, kSync, kCheck1 + 1});
    s.hal.ClearLog();
    Press(a, kApply);
    ASSERT_TRUE(reader.WaitForMessages(1, 10000));
    EXPECT_EQ(reader.Messages()[0].Record().nEffect, 0);
    std::vector<simhal::Call> calls = SetEffects(s);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].dev, 1);
    EXPECT_EQ(calls[0].IntArg("effect"), 3);
    EXPECT_EQ(IniValue(a, L"effect2.ini", L"effcet"), "3");
    EXPECT_EQ(IniValue(a, L"effect1.ini", L"effcet"), "<none>");
    EXPECT_EQ(IniValue(a, L"effect.ini", L"SYNC"), "0");
}

TEST(SyncOff, FiveModulesApplyOnlyStops) {
    Session s("syncfive", std::vector<int>(5, 8));
    std::string why;
    ASSERT_TRUE(s.Start(&why)) << why;
    app::App& a = *s;
    SlotReader reader;
    ASSERT_TRUE(reader.Open(&why)) << why;
    Click(a, {kFirstEffect, kSync, kCheck1, kCheck1 + 1});
    s.hal.ClearLog();
    Press(a, kApply);
    ASSERT_TRUE(reader.WaitForMessages(1, 10000));
    EffectRecord r = reader.Messages()[0].Record();
    EXPECT_EQ(r.nEffect, 0);
    EXPECT_EQ(r.clrBar, 0u);
    EXPECT_TRUE(SetEffects(s).empty());
    for (const wchar_t* f : {L"effect1.ini", L"effect2.ini"}) EXPECT_EQ(IniValue(a, f, L"effcet"), "<none>");
    EXPECT_EQ(reader.Messages().size(), 1u);
}

struct PressedCase {
    const char* name;
    bool english;
    int applyRest, applyPressed, defaultRest, defaultPressed;
};
void PrintTo(const PressedCase& c, std::ostream* os) { *os << c.name; }
class PressedLook : public ::testing::TestWithParam<PressedCase> {};

// With no background program, Apply with SYNC off and Default with SYNC on
// show their message boxes; the button keeps its pressed face of the
// active language while they are open.
TEST_P(PressedLook, WhileTheMessageBoxIsOpen) {
    const PressedCase& c = GetParam();
    Session s(c.name, {8});
    std::string why;
    ASSERT_TRUE(s.Start(&why)) << why;
    app::App& a = *s;
    if (c.english) Click(a, {kEnglish});

    auto pressAndHold = [&](int button, int pressed, int rest) {
        ASSERT_TRUE(a.Click(button));
        app::Box box;
        ASSERT_TRUE(a.WaitForBox(L"打开不成功", &box)) << "button " << button;
        EXPECT_TRUE(Shows(a, button, pressed));
        // Every box of the run, until the click is done.
        ASSERT_TRUE(app::WaitUntil(
            [&] {
                for (const app::Box& b : a.Boxes()) app::App::CloseBox(b);
                return a.Boxes().empty() && a.CompareControlWithBitmap(button, rest) == 0;
            },
            20000, 50));
        EXPECT_TRUE(Shows(a, button, rest));
    };

    Click(a, {kFirstEffect});
    pressAndHold(kDefault, c.defaultPressed, c.defaultRest);
    Click(a, {kFirstEffect, kSync, kCheck1});
    pressAndHold(kApply, c.applyPressed, c.applyRest);
    ASSERT_TRUE(a.Sync());
    std::vector<simhal::Call> calls = SetEffects(s);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().IntArg("effect"), 1);
}

INSTANTIATE_TEST_SUITE_P(Languages, PressedLook,
                         ::testing::Values(PressedCase{"Chinese", false, 267, 268, 269, 270},
                                           PressedCase{"English", true, 236, 237, 275, 276}),
                         [](const ::testing::TestParamInfo<PressedCase>& i) { return std::string(i.param.name); });

}  // namespace
