// Start-up of the desktop program with the simulated HAL present: the main
// window, its skin controls and their first state by what the HAL reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/AppHarness.h"
#include "support/SimHal.h"

namespace {

// Control ids of the main window; module i (0-based) uses kSlot1 + i and kCheck1 + i, and effect
// button i uses kFirstEffect + i.
const int kSlot1 = 1531, kCheck1 = 1523, kPicture = 1522, kOutline = 1521, kSync = 1520, kChinese = 1518,
          kEnglish = 1519, kFirstEffect = 1504;
// Bitmap ids that effect button i must show: the first table when the HAL is ready, the second
// when it is not.
const int kEffectNormal[14] = {143, 146, 149, 152, 155, 158, 161, 167, 170, 173, 176, 179, 182, 185};
const int kEffectGreyed[14] = {145, 148, 151, 154, 157, 160, 163, 166, 169, 172, 175, 178, 181, 184};

// A control that is missing counts as hidden, so a lookup failure never reads as visible.
bool Visible(const app::App& a, int id) {
    HWND c = a.Control(id);
    return c && IsWindowVisible(c);
}

std::string Name(int id) { return "control " + std::to_string(id); }

// One start-up case: its name also names the simulated HAL setup, the program instance and the
// test; leds gives the LED count of each module, one entry per module.
struct HalCase {
    const char* name;
    std::vector<int> leds;  // one entry per module
    bool createFails;
};

// Lets gtest name a failing case by its name rather than by the struct's bytes.
void PrintTo(const HalCase& c, std::ostream* os) { *os << c.name; }

class StartState : public ::testing::TestWithParam<HalCase> {};

// Which module slots and checks show, with which faces, and how the
// module picture, SYNC and the effect buttons look.
TEST_P(StartState, ModuleControlsFollowTheDevicesFound) {
    const HalCase& c = GetParam();
    simhal::Config hal(c.name);
    for (int n : c.leds) hal.devices.push_back({simhal::ModuleXml(n)});
    hal.createFails = c.createFails;
    hal.Apply();
    app::App prismel(c.name);
    std::string why;
    ASSERT_TRUE(prismel.Start(&why)) << why;

    const int count = int(c.leds.size());
    // Ready needs both a HAL that creates and at least one module, so NoHal and NoDevice both take
    // the not-ready faces.
    const bool ready = !c.createFails && count > 0;
    // Only the largest LED count matters: FiveAndEightLeds gives 8, so only OneOfFiveLeds yields
    // 5.
    const int leds = c.leds.empty() ? 0 : *std::max_element(c.leds.begin(), c.leds.end());

    // Every id from 1500 to 1551 must exist whatever the HAL reports; only visibility and faces
    // depend on it.
    for (int id = 1500; id <= 1551; ++id) EXPECT_NE(prismel.Control(id), nullptr) << Name(id);
    for (int i = 0; i < 8; ++i) {
        // Slots show for up to 8 modules, checks only for up to 4: Five shows slots 1 to 5 and no
        // check, Four shows four of each, Eight shows eight slots and no check.
        bool slotShown = ready && i < count && count <= 8;
        bool checkShown = ready && i < count && count <= 4;
        EXPECT_EQ(Visible(prismel, kSlot1 + i), slotShown) << "slot " << i + 1;
        EXPECT_EQ(Visible(prismel, kCheck1 + i), checkShown) << "check " << i + 1;
        if (slotShown) {
            // The slot face depends only on whether the module count is at most 4, not on which
            // slot it is.
            EXPECT_TRUE(prismel.WaitForControlBitmap(kSlot1 + i, count <= 4 ? 272 : 271)) << "slot " << i + 1;
        }
        if (checkShown) {
            EXPECT_TRUE(prismel.WaitForControlBitmap(kCheck1 + i, 204)) << "check " << i + 1;
        }
    }
    EXPECT_FALSE(Visible(prismel, kOutline));
    EXPECT_TRUE(Visible(prismel, kPicture));
    // Not ready gives 208, a largest count of exactly 5 gives 261, anything else 200; SixLeds and
    // FiveAndEightLeds both expect 200.
    int picture = !ready ? 208 : leds == 5 ? 261 : 200;
    EXPECT_TRUE(prismel.WaitForControlBitmap(kPicture, picture)) << "module picture " << picture;
    EXPECT_TRUE(prismel.WaitForControlBitmap(kSync, ready ? 199 : 198));
    EXPECT_TRUE(prismel.WaitForControlBitmap(kChinese, 195));
    EXPECT_TRUE(prismel.WaitForControlBitmap(kEnglish, 196));
    for (int i = 0; i < 14; ++i)
        EXPECT_TRUE(prismel.WaitForControlBitmap(kFirstEffect + i, ready ? kEffectNormal[i] : kEffectGreyed[i]))
            << "effect button " << i + 1;
    // Start-up, even without a HAL, must raise no message box.
    EXPECT_TRUE(prismel.Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Devices, StartState,
    ::testing::Values(HalCase{"NoHal", {}, true}, HalCase{"NoDevice", {}, false}, HalCase{"One", {8}, false},
                      HalCase{"Four", {8, 8, 8, 8}, false}, HalCase{"Five", {8, 8, 8, 8, 8}, false},
                      HalCase{"Eight", {8, 8, 8, 8, 8, 8, 8, 8}, false}, HalCase{"OneOfFiveLeds", {5}, false},
                      HalCase{"FiveAndEightLeds", {5, 8}, false}, HalCase{"SixLeds", {6}, false}),
    [](const ::testing::TestParamInfo<HalCase>& i) { return std::string(i.param.name); });

// The window: class "MORVEX", 800 x 540 centred on the work area, the
// controls at their pixel places.
TEST(MainWindow, CentredAt800x540WithItsControlsPlaced) {
    simhal::Config hal("window");
    hal.devices = {{simhal::ModuleXml(8)}, {simhal::ModuleXml(8)}};
    hal.Apply();
    app::App prismel("window");
    std::string why;
    ASSERT_TRUE(prismel.Start(&why)) << why;

    wchar_t cls[32] = {};
    GetClassNameW(prismel.Window(), cls, 32);
    EXPECT_STREQ(cls, L"MORVEX");
    RECT r;
    GetWindowRect(prismel.Window(), &r);
    EXPECT_EQ(r.right - r.left, 800);
    EXPECT_EQ(r.bottom - r.top, 540);
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // Doubled centres are compared, so an odd leftover pixel of the work area still passes within
    // 1.
    EXPECT_LE(abs((r.left + r.right) - (work.left + work.right)), 1);
    EXPECT_LE(abs((r.top + r.bottom) - (work.top + work.bottom)), 1);
    LONG style = GetWindowLongW(prismel.Window(), GWL_STYLE);
    // The window has no caption yet keeps a minimize box and a system menu.
    EXPECT_FALSE(style & WS_CAPTION);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_TRUE(style & WS_SYSMENU);

    // Expected left, top, width and height of each control, as ControlRect reports them.
    struct Place {
        int id, x, y, cx, cy;
    } places[] = {
        {1010, 584, 45, 173, 171}, {1007, 747, 362, 33, 15}, {1008, 747, 399, 33, 15}, {1009, 747, 439, 33, 15},
        {1025, 586, 273, 58, 56},  {1013, 111, 148, 351, 14}, {1500, 588, 474, 95, 49}, {1551, 683, 474, 95, 49},
        {1547, 586, 363, 132, 12}, {1548, 586, 403, 132, 12}, {1549, 586, 442, 132, 12}, {1523, 466, 107, 14, 16},
        {1530, 293, 107, 14, 16},  {1531, 466, 30, 14, 72},  {1538, 293, 30, 14, 72},  {1550, 572, 7, 24, 26},
        {1510, 473, 367, 69, 68},  {1522, 85, 201, 402, 151},
    };
    for (const Place& p : places) {
        RECT c = prismel.ControlRect(p.id);
        EXPECT_EQ(c.left, p.x) << Name(p.id);
        EXPECT_EQ(c.top, p.y) << Name(p.id);
        EXPECT_EQ(c.right - c.left, p.cx) << Name(p.id);
        EXPECT_EQ(c.bottom - c.top, p.cy) << Name(p.id);
    }
    // With 8-LED modules the eight LED fields 1014 to 1021 sit in one row at top 176, each 19 by
    // 15, and all start hidden.
    const int led8[8] = {111, 158, 206, 253, 301, 347, 394, 442};
    for (int i = 0; i < 8; ++i) {
        RECT c = prismel.ControlRect(1014 + i);
        EXPECT_EQ(c.left, led8[i]) << "LED " << i + 1;
        EXPECT_EQ(c.top, 176);
        EXPECT_EQ(c.right - c.left, 19);
        EXPECT_EQ(c.bottom - c.top, 15);
        EXPECT_FALSE(Visible(prismel, 1014 + i)) << "LED " << i + 1;
    }
    EXPECT_FALSE(Visible(prismel, 1013));
    EXPECT_FALSE(Visible(prismel, 1000));
    EXPECT_FALSE(Visible(prismel, 1001));
    wchar_t text[16];
    // The three colour texts 1007 to 1009 start at "255 ", with a trailing space.
    for (int id = 1007; id <= 1009; ++id) {
        GetDlgItemTextW(prismel.Window(), id, text, 16);
        EXPECT_STREQ(text, L"255 ") << Name(id);
    }
}

// With 5-LED modules, fields 1 to 5 get the 5-LED places and 6 to 8 keep
// those of the template.
TEST(MainWindow, FiveLedFieldsPlacedAndTheRestLeftAlone) {
    simhal::Config hal("fiveleds");
    hal.devices = {{simhal::ModuleXml(5)}};
    hal.Apply();
    app::App prismel("fiveleds");
    std::string why;
    ASSERT_TRUE(prismel.Start(&why)) << why;
    // Five fields are spread over the same row, from 111 to 442, as the eight are.
    const int led5[5] = {111, 193, 277, 360, 442};
    for (int i = 0; i < 5; ++i) {
        RECT c = prismel.ControlRect(1014 + i);
        EXPECT_EQ(c.left, led5[i]) << "LED " << i + 1;
        EXPECT_EQ(c.top, 176);
    }
    for (int i = 5; i < 8; ++i) {
        RECT c = prismel.ControlRect(1014 + i);
        // Fields 6 to 8 must differ from the 8-LED top and width, showing they were not moved into
        // the row.
        EXPECT_NE(c.top, 176) << "LED " << i + 1;
        EXPECT_NE(c.right - c.left, 19) << "LED " << i + 1;
    }
}

}  // namespace
