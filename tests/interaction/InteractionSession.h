// What the interaction tests share: a running program on its own simulated
// HAL, clicks paced as a user's, and the window's state read from the
// screen (button faces against the program's bitmaps, the selection frame's
// pixels), its windows and its tooltips.
#pragma once
#include <windows.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/AppHarness.h"
#include "support/SimHal.h"

namespace itest {

const int kDefault = 1500, kMinimize = 1501, kClose = 1502, kInfo = 1503, kFirstEffect = 1504, kChinese = 1518,
          kEnglish = 1519, kSync = 1520, kCheck1 = 1523, kSlot1 = 1531, kSliderRed = 1547, kSettings = 1550,
          kApply = 1551, kBar = 1013, kLed1 = 1014;
extern const int kEffectNormal[14];
extern const int kEffectHot[14];
extern const int kEffectGreyed[14];

// One running program on its own simulated HAL.
struct Session {
    simhal::Config hal;
    std::unique_ptr<app::App> app;

    Session(const std::string& name, const std::vector<int>& leds, bool createFails = false);
    // Starts it with the real pointer off the window and waits until it is
    // painted.
    bool Start(std::string* why);
    app::App& operator*() { return *app; }
    app::App* operator->() { return app.get(); }
};

bool Visible(const app::App& a, int id);

// Has the window paint what is pending, as it does between the clicks of a
// user: a frame is drawn at once, outside the paint cycle, and a paint still
// due from an earlier click would wipe it.
void Settle(const app::App& a);
// Posts the clicks one by one, each handled and painted before the next.
void Click(const app::App& a, std::initializer_list<int> ids);
// A real click: the pointer to the control's centre, press, release, and
// away again.
void RealClick(const app::App& a, int id);

// Waits until the control shows the bitmap.
::testing::AssertionResult Shows(const app::App& a, int id, int bitmap);

// Frame pixels in the 2-pixel ring 2 pixels outside a field, and the size
// of the ring.
struct Ring {
    int framed = 0, total = 0;
};
Ring RingOf(const app::App& a, int id);
// Waits until exactly the given field (kBar, an LED field, or 0 for none)
// is framed among the bar and the first `leds` LED fields.
::testing::AssertionResult FramedOnly(const app::App& a, int target, int leds);

// The effect buttons' faces: `selected` (1..14) shows its hot bitmap, the
// others their normal one; 0 for none.
void ExpectEffectFaces(const app::App& a, int selected);

// Whether the red slider takes key input.
bool SliderTakesInput(const app::App& a);

}  // namespace itest
