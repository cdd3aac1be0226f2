// The colours of the main window: the eight presets, the colour wheel and
// the three RGB sliders. Each gives the current target (the bar or one LED)
// its colour; the modules get it at the next Apply.
#include <math.h>

#include "InfoDlg.h"
#include "MorvexDlg.h"
#include "SelectionState.h"

namespace {

struct Preset {
    COLORREF display;  // shown in the window
    COLORREF device;   // sent to the modules
};
const Preset kPresets[8] = {
    {RGB(255, 255, 60), RGB(255, 200, 0)},   {RGB(239, 189, 44), RGB(255, 31, 0)},
    {RGB(219, 23, 48), RGB(255, 0, 0)},      {RGB(231, 149, 201), RGB(255, 34, 104)},
    {RGB(255, 255, 255), RGB(255, 255, 255)}, {RGB(104, 183, 74), RGB(0, 255, 0)},
    {RGB(67, 119, 197), RGB(0, 0, 255)},     {RGB(97, 54, 160), RGB(128, 0, 128)},
};

// Bitmaps of preset i (1..8): its swatch, and the framed swatch that also
// marks it as selected.
int PresetNormal(int i) { return 208 + 2 * i; }
int PresetHot(int i) { return 209 + 2 * i; }

// The pick disk on the wheel, in the main window's client coordinates.
const int kWheelCentreX = 669, kWheelCentreY = 130;
const float kWheelRadius = 84.0f;

// Only Static, Breathing, Flash, Moving Flash and Comet take a user colour.
bool TakesUserColour() { return g_nEffectButton >= 1 && g_nEffectButton <= 5; }

// The colour slot and field of the current target; false when no target
// flag is set.
bool CurrentTarget(int* slot, int* fieldId) {
    if (g_bBar == 1) {
        *slot = kBarSlot;
        *fieldId = IDC_BAR;
        return true;
    }
    const int* leds[8] = {&g_bLed1, &g_bLed2, &g_bLed3, &g_bLed4, &g_bLed5, &g_bLed6, &g_bLed7, &g_bLed8};
    for (int k = 1; k <= 8; ++k) {
        if (*leds[k - 1] == 1) {
            *slot = k - 1;
            *fieldId = IDC_BAR + k;
            return true;
        }
    }
    return false;
}

// Paints a control's whole client area in one colour, at once; the control
// keeps nothing of it (the fields get it back from OnCtlColor).
void FillControl(CWnd* dlg, int id, COLORREF colour) {
    CWnd* ctrl = dlg->GetDlgItem(id);
    if (!ctrl || !ctrl->m_hWnd) return;
    CRect rc;
    ctrl->GetClientRect(&rc);
    CBrush brush(colour);
    CDC* dc = ctrl->GetDC();
    if (dc && dc->m_hDC) {
        dc->FillRect(&rc, &brush);
        ctrl->ReleaseDC(dc);
    }
}

CString ComponentText(int value) {
    CString s;
    s.Format(L"%d ", value);
    return s;
}

}  // namespace

// Stores the colour for the target, shows it in the preview and in the
// target's field.
static void ColourTarget(CWnd* dlg, COLORREF display, COLORREF device) {
    FillControl(dlg, IDC_PREVIEW, display);
    int slot = 0, field = 0;
    if (!CurrentTarget(&slot, &field)) return;
    FillControl(dlg, field, display);
    g_clrDevice[slot] = device;
    g_clrDisplay[slot] = display;
}

void CMorvexDlg::OnPresetClicked(int nPreset) {
    if (nPreset < 1 || nPreset > 8 || !TakesUserColour()) return;
    for (int j = 1; j <= 8; ++j)
        m_btnPreset[j - 1].SetBitmaps(j == nPreset ? PresetHot(j) : PresetNormal(j), PresetHot(j), 0);

    const Preset& preset = kPresets[nPreset - 1];
    const int r = GetRValue(preset.display), g = GetGValue(preset.display), b = GetBValue(preset.display);
    m_sliderRed.SetPos(r);
    m_sliderGreen.SetPos(g);
    m_sliderBlue.SetPos(b);
    CINFODlg::SetTransparentText(GetDlgItem(IDC_TEXT_RED), ComponentText(r));
    CINFODlg::SetTransparentText(GetDlgItem(IDC_TEXT_GREEN), ComponentText(g));
    CINFODlg::SetTransparentText(GetDlgItem(IDC_TEXT_BLUE), ComponentText(b));

    ColourTarget(this, preset.display, preset.device);
}

void CMorvexDlg::OnWheelClicked() {
    if (!TakesUserColour()) return;
    // The click carries no position: the cursor is read now.
    POINT p;
    if (!::GetCursorPos(&p)) return;
    CRect window;
    GetWindowRect(&window);
    p.x -= window.left;
    p.y -= window.top;

    const long long dx = p.x - kWheelCentreX, dy = p.y - kWheelCentreY;
    const float distance = sqrtf(float(dx * dx + dy * dy));
    if (!(distance < kWheelRadius)) return;

    CWnd* wheel = GetDlgItem(IDC_WHEEL);
    if (!wheel || !wheel->m_hWnd) return;
    MapWindowPoints(wheel, &p, 1);
    COLORREF c = CLR_INVALID;
    if (CDC* dc = wheel->GetDC()) {
        if (dc->m_hDC) {
            c = dc->GetPixel(p);
            wheel->ReleaseDC(dc);
        }
    }
    if (c == CLR_INVALID) c = kWhite;
    const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    const COLORREF colour = RGB(r, g, b);

    const CString texts[3] = {ComponentText(r), ComponentText(g), ComponentText(b)};
    const int ids[3] = {IDC_TEXT_RED, IDC_TEXT_GREEN, IDC_TEXT_BLUE};
    for (int i = 0; i < 3; ++i) SetDlgItemText(ids[i], texts[i]);
    ColourTarget(this, colour, colour);
    for (int i = 0; i < 3; ++i) CINFODlg::SetTransparentText(GetDlgItem(ids[i]), texts[i]);

    m_sliderRed.SetPos(r);
    m_sliderGreen.SetPos(g);
    m_sliderBlue.SetPos(b);
}

LRESULT CMorvexDlg::OnSliderPosChanging(WPARAM wParam, LPARAM) {
    if (!TakesUserColour()) return 0;
    // Whichever slider moved, the colour is made of all three.
    const int r = m_sliderRed.GetPos(), g = m_sliderGreen.GetPos(), b = m_sliderBlue.GetPos();

    struct {
        CBitmapSlider* slider;
        int textId;
        int value;
    } const sliders[3] = {{&m_sliderRed, IDC_TEXT_RED, r},
                          {&m_sliderGreen, IDC_TEXT_GREEN, g},
                          {&m_sliderBlue, IDC_TEXT_BLUE, b}};
    for (const auto& s : sliders) {
        if (!s.slider->m_hWnd || WPARAM(s.slider->GetDlgCtrlID()) != wParam) continue;
        CString text;
        text.Format(L"%d", s.value);
        text += L" ";
        SetDlgItemText(s.textId, text);
        CINFODlg::SetTransparentText(GetDlgItem(s.textId), text);
    }

    const COLORREF colour = RGB(r & 0xFF, g & 0xFF, b & 0xFF);
    ColourTarget(this, colour, colour);
    return 0;
}

LRESULT CMorvexDlg::OnSliderPosChanged(WPARAM wParam, LPARAM lParam) { return OnSliderPosChanging(wParam, lParam); }
