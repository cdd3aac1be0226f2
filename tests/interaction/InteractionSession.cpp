/*
 * Backs the helpers the interaction tests share. A Session turns each LED count into one simulated
 * device, applies that configuration and only then creates the program object. Click and RealClick
 * each wait for the program to handle the click and then have it paint, so the next step sees a
 * finished window. RingOf reads the pixels around a field, and FramedOnly and Shows poll the
 * screen until it matches or their timeout ends. SliderTakesInput compares the slider's pixels
 * before and after a Home key, then sends End.
 */
#include "InteractionSession.h"

#include "UiTest.h"

namespace itest {

// Bitmap ids of the fourteen effect faces, indexed by position minus one; ExpectEffectFaces picks
// hot for the selected position and normal for the rest.
const int kEffectNormal[14] = {143, 146, 149, 152, 155, 158, 161, 167, 170, 173, 176, 179, 182, 185};
const int kEffectHot[14] = {144, 147, 150, 153, 156, 159, 165, 168, 171, 174, 177, 180, 183, 186};
const int kEffectGreyed[14] = {145, 148, 151, 154, 157, 160, 163, 166, 169, 172, 175, 178, 181, 184};

namespace {
// RingOf counts only pixels equal to this exact value, so an antialiased or blended pixel counts
// as unframed.
const DWORD kFramePixel = 0x0004DFFF;  // RGB(4, 223, 255) as the screen gives it
}  // namespace

Session::Session(const std::string& name, const std::vector<int>& leds, bool createFails) : hal(name) {
    for (int n : leds) hal.devices.push_back({simhal::ModuleXml(n)});
    hal.createFails = createFails;
    hal.Apply();
    app.reset(new app::App(name));
}

bool Session::Start(std::string* why) {
    // A hovered button shows its hot face.
    ui::XDo("mousemove 0 0");
    if (!app->Start(why)) return false;
    // A user sees the window painted before the first click.
    Settle(*app);
    return true;
}

bool Visible(const app::App& a, int id) {
    HWND c = a.Control(id);
    return c && IsWindowVisible(c);
}

void Settle(const app::App& a) { a.Redraw(nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN); }

void Click(const app::App& a, std::initializer_list<int> ids) {
    for (int id : ids) {
        ASSERT_TRUE(a.Click(id)) << "control " << id;
        ASSERT_TRUE(a.Sync());
        Settle(a);
    }
}

void RealClick(const app::App& a, int id) {
    RECT r;
    GetWindowRect(a.Control(id), &r);
    std::string args = "mousemove " + std::to_string((r.left + r.right) / 2) + " " +
                       std::to_string((r.top + r.bottom) / 2) + " click 1 mousemove 0 0";
    ASSERT_TRUE(ui::XDo(args));
    ASSERT_TRUE(a.Sync());
    Settle(a);
}

::testing::AssertionResult Shows(const app::App& a, int id, int bitmap) {
    if (a.WaitForControlBitmap(id, bitmap, 5000)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "control " << id << " does not show bitmap " << bitmap << " ("
                                         << a.CompareControlWithBitmap(id, bitmap) << " pixels differ)";
}

Ring RingOf(const app::App& a, int id) {
    RECT f = a.ControlRect(id);
    // The box reaches 4 pixels past the field on every side; the loop below skips its inner part,
    // leaving a ring 2 to 4 pixels outside the field. A 10x10 field gives an 18x18 box with a
    // skipped 14x14 core, so total is 324 - 196 = 128.
    RECT outer = {f.left - 4, f.top - 4, f.right + 4, f.bottom + 4};
    std::vector<DWORD> px = a.ClientPixels(outer);
    const int w = outer.right - outer.left, h = outer.bottom - outer.top;
    Ring ring;
    // A pixel read of the wrong size returns 0/0, which FramedOnly accepts for a non-target field
    // but rejects for the target, since it also needs total > 0.
    if (px.size() != size_t(w) * size_t(h)) return ring;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool inner = x >= 2 && x < w - 2 && y >= 2 && y < h - 2;
            if (inner) continue;
            ++ring.total;
            ring.framed += px[size_t(y) * w + x] == kFramePixel;
        }
    return ring;
}

::testing::AssertionResult FramedOnly(const app::App& a, int target, int leds) {
    std::string state;
    bool ok = app::WaitUntil(
        [&] {
            state.clear();
            bool good = true;
            // kLed1 is kBar + 1, so this walks the bar and then the first `leds` LED fields. A
            // target of 0 matches no id, so every field must have no frame pixels.
            for (int id = kBar; id < kLed1 + leds; ++id) {
                Ring r = RingOf(a, id);
                bool fine = id == target ? r.framed == r.total && r.total > 0 : r.framed == 0;
                good = good && fine;
                // Rebuilt on each poll, so the failure message shows the counts from the last
                // attempt.
                state += " " + std::to_string(id) + ":" + std::to_string(r.framed) + "/" + std::to_string(r.total);
            }
            return good;
        },
        5000, 50);
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "framed pixels per field, want only " << target << ":" << state;
}

void ExpectEffectFaces(const app::App& a, int selected) {
    for (int i = 0; i < 14; ++i)
        EXPECT_TRUE(Shows(a, kFirstEffect + i, i + 1 == selected ? kEffectHot[i] : kEffectNormal[i]))
            << "effect position " << i + 1 << ", selected " << selected;
}

bool SliderTakesInput(const app::App& a) {
    // Home moves the thumb to 0 and End back to 255; the redraw has the
    // program paint the slider before it returns.
    HWND slider = a.Control(kSliderRed);
    RECT r = a.ControlRect(kSliderRed);
    a.Redraw(slider, RDW_UPDATENOW | RDW_ALLCHILDREN);
    std::vector<DWORD> before = a.ClientPixels(r);
    PostMessageW(slider, WM_KEYDOWN, VK_HOME, 0);
    a.Sync();
    // The new picture reaches the screen a little after the paint; a slider
    // that ignores the key shows none in this time either.
    bool moved = app::WaitUntil(
        [&] {
            a.Redraw(slider, RDW_UPDATENOW | RDW_ALLCHILDREN);
            return a.ClientPixels(r) != before;
        },
        2000, 20);
    // End puts the thumb back whether or not Home moved it; only the Home check decides the
    // result.
    PostMessageW(slider, WM_KEYDOWN, VK_END, 0);
    a.Sync();
    a.Redraw(slider, RDW_UPDATENOW | RDW_ALLCHILDREN);
    return moved;
}

}  // namespace itest
