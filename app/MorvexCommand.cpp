// Command dispatch of the main window and its branches: language, window
// buttons, target fields with their selection frame, SYNC and module checks,
// effect buttons, Apply and Default.
#include "InfoDlg.h"
#include "MainLayout.h"
#include "MorvexDlg.h"
#include "SelectionState.h"
#include "SetDlg.h"
#include "VendorSetup.h"

namespace {

// Filled at once by DrawSelectionFrame; erasing only invalidates, so the window's background brush
// paints the frame away later.
const COLORREF kFrameColour = RGB(4, 223, 255);

// code is what a click stores in g_nEffect and need not equal the position (position 4 stores 9);
// hot is also used as the normal face of the selected button, which OnCtlColor reads back through
// kSelectedEffect.
struct EffectButton {
    int code;
    int normal, hot;
};
// By position 1 to 14.
const EffectButton kEffectButtons[14] = {
    {1, 143, 144},  {2, 146, 147},  {3, 149, 150},   {9, 152, 153},   {7, 155, 156},
    {8, 158, 159},  {4, 161, 165},  {5, 167, 168},   {6, 170, 171},   {10, 173, 174},
    {11, 176, 177}, {12, 179, 180}, {13, 182, 183},  {14, 185, 186},
};

// Entry i is LED or module i + 1. There are only four module flags, so OnModuleCommand and
// OnSyncClicked act on modules only while g_nDeviceCount is 1 to 4.
int* const kLedFlags[8] = {&g_bLed1, &g_bLed2, &g_bLed3, &g_bLed4, &g_bLed5, &g_bLed6, &g_bLed7, &g_bLed8};
int* const kModuleFlags[4] = {&g_bModule1, &g_bModule2, &g_bModule3, &g_bModule4};

// led 0 makes the bar the target, 1 to 8 that LED.
void SetTarget(int led) {
    // For led 0 to 8, exactly one of the nine flags ends at 1; any other value clears all nine,
    // and CurrentTarget then finds no target.
    g_bBar = led == 0;
    for (int i = 0; i < 8; ++i) *kLedFlags[i] = led == i + 1;
}

// The normal face doubles as state: it tells the SYNC mode, the language of Apply and Default, and
// whether a press is under way.
int NormalBitmap(const CMPButton& button) {
    int normal = 0;
    button.GetBitmaps(&normal, nullptr, nullptr);
    return normal;
}

// A command's LPARAM names its sender only when it is a window; a menu or
// accelerator command carries 0, which must not match a control whose
// window is missing.
HWND SenderOf(LPARAM lParam) {
    HWND h = reinterpret_cast<HWND>(lParam);
    return h && ::IsWindow(h) ? h : nullptr;
}

bool Is(HWND sender, HWND control) { return sender && control == sender; }

}  // namespace

// Every branch runs for every command and checks its own sender. OnEffectCommand comes before
// EnableSliderInput and the colour handlers, so a newly chosen effect governs them in the same
// pass. The base call still routes the command through the message map.
BOOL CMorvexDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    HWND sender = SenderOf(lParam);
    if (g_bHalReady == 1) {
        OnLanguageCommand(sender);
        OnWindowCommand(sender);
        OnTargetCommand(sender);
        if (Is(sender, m_btnSync)) OnSyncClicked();
        // Face 198 is the one set when g_bSync becomes 1, so module checks toggle only in that
        // mode.
        if (NormalBitmap(m_btnSync) == 198) OnModuleCommand(sender);
        OnEffectCommand(sender);
        EnableSliderInput();
        for (int k = 1; k <= 8; ++k)
            if (Is(sender, m_btnPreset[k - 1])) OnPresetClicked(k);
        if (Is(sender, Field(IDC_WHEEL))) OnWheelClicked();
        if (Is(sender, m_btnApply)) OnApplyButtonClicked();
        if (Is(sender, m_btnDefault)) OnDefaultButtonClicked();
    } else if (g_bHalReady == 0) {
        OnLanguageCommand(sender);
        OnWindowCommand(sender);
    }
    return CDialogEx::OnCommand(wParam, lParam);
}

HWND CMorvexDlg::Field(int id) const { return ::GetDlgItem(m_hWnd, id); }

void CMorvexDlg::ShowField(int id, int show) {
    if (HWND h = Field(id)) ::ShowWindow(h, show);
}

// ---- language and window buttons ---------------------------------------------

void CMorvexDlg::OnLanguageCommand(HWND sender) {
    // The normal faces set here (Apply 267 or 236, Default 269 or 275) are what
    // OnApplyButtonClicked and OnDefaultButtonClicked read back to find the language; the pressed
    // face is always normal + 1.
    if (Is(sender, m_btnChinese)) {
        m_btnChinese.SetBitmaps(195, 195, 0);
        m_btnEnglish.SetBitmaps(196, 197, 0);
        m_btnApply.SetBitmaps(267, 268, 0);
        m_btnDefault.SetBitmaps(269, 270, 0);
        SetEffectToolTips(1);
    } else if (Is(sender, m_btnEnglish)) {
        m_btnChinese.SetBitmaps(194, 195, 0);
        m_btnEnglish.SetBitmaps(197, 197, 0);
        m_btnApply.SetBitmaps(236, 237, 0);
        m_btnDefault.SetBitmaps(275, 276, 0);
        SetEffectToolTips(0);
    }
}

void CMorvexDlg::OnWindowCommand(HWND sender) {
    if (Is(sender, m_btnMinimize)) {
        // Minimised but still active while the HAL is ready; otherwise the
        // next window takes the activation.
        ShowWindow(g_bHalReady == 1 ? SW_SHOWMINIMIZED : SW_MINIMIZE);
    } else if (Is(sender, m_btnClose)) {
        ShowWindow(SW_HIDE);
        OnOK();
    } else if (Is(sender, m_btnInfo)) {
        // DoModal blocks until the dialog closes, so the pressed face 142 stays for the whole run
        // and the resting face comes back only afterwards.
        m_btnInfo.SetBitmaps(142, 142, 0);
        RunInfoDialog();
        m_btnInfo.SetBitmaps(141, 142, 0);
    } else if (Is(sender, m_btnSettings)) {
        m_btnSettings.SetBitmaps(264, 264, 0);
        RunSettingsDialog();
        m_btnSettings.SetBitmaps(263, 264, 0);
    }
}

// Both dialogs get the main window as their owner from the class library
// and read its language when they open.
void CMorvexDlg::RunInfoDialog() {
    CINFODlg dlg;
    dlg.DoModal();
}

void CMorvexDlg::RunSettingsDialog() {
    CSetDlg dlg;
    dlg.DoModal();
}

// ---- target fields and the selection frame ---------------------------------------

void CMorvexDlg::OnTargetCommand(HWND sender) {
    if (Is(sender, Field(IDC_BAR))) {
        OnBarFieldClicked();
        return;
    }
    // LED k's field id is IDC_BAR + k, the same numbering CurrentTarget and TargetField use.
    for (int k = 1; k <= 8; ++k)
        if (Is(sender, Field(IDC_BAR + k))) {
            OnLedFieldClicked(k);
            return;
        }
}

// Each call erases one LED place and frames the bar again; with no fitting layout (n is 0), the
// bar is shown and made the target but no frame is drawn.
void CMorvexDlg::OnBarFieldClicked() {
    ShowField(IDC_BAR, SW_SHOW);
    for (int id = IDC_LED1; id <= IDC_LED8; ++id) ShowField(id, SW_HIDE);
    SetTarget(0);
    const int* xs;
    int n = LedLayout(g_nLedCount, &xs);
    CWnd* bar = GetDlgItem(IDC_BAR);
    for (int i = 0; i < n; ++i) DrawSelectionFrame(bar, xs[i], kLedY, kLedCx, kLedCy);
}

void CMorvexDlg::OnLedFieldClicked(int k) {
    CWnd* led = GetDlgItem(IDC_BAR + k);
    const int* xs;
    int n = LedLayout(g_nLedCount, &xs);
    ShowField(IDC_BAR, SW_HIDE);
    // Example: with g_nLedCount 5 and k = 7, n was 5 and becomes 8, so all eight fields are shown
    // and seven rings erased.
    if (k >= 6) {
        // Only the 8-LED layout shows fields 6 to 8.
        xs = kLed8X;
        n = 8;
    }
    // When n is 0 (count neither 8 nor 5 and k below 6), nothing is shown or framed, but LED k
    // still becomes the target.
    if (n) {
        for (int i = 0; i < 8; ++i) ShowField(IDC_LED1 + i, i < n ? SW_SHOW : SW_HIDE);
        DrawSelectionFrame(nullptr, kBarX, kBarY, kBarCx, kBarCy);
        // LED k's own ring is skipped: invalidating it would let the queued repaint cover the
        // frame drawn at that place.
        for (int i = 0; i < n; ++i)
            if (i != k - 1) DrawSelectionFrame(led, xs[i], kLedY, kLedCx, kLedCy);
    }
    SetTarget(k);
}

void CMorvexDlg::DrawSelectionFrame(CWnd* pCtrl, int x, int y, int cx, int cy) {
    // A 2-px ring 2 to 4 px outside the rectangle. Example: x 111, y 176, cx 19, cy 15 gives left
    // strip {107,172,109,195} and top strip {109,172,132,174}. OnCtlColor passes 0, 0 to redraw
    // without erasing.
    if (x != 0 && y != 0) {
        const RECT ring[4] = {{x - 4, y - 4, x - 2, y + cy + 4},
                              {x - 2, y - 4, x + cx + 2, y - 2},
                              {x + cx + 2, y - 4, x + cx + 4, y + cy + 4},
                              {x - 2, y + cy + 2, x + cx + 2, y + cy + 4}};
        for (const RECT& r : ring) InvalidateRect(&r, TRUE);
    }
    if (!pCtrl || !pCtrl->m_hWnd) return;
    // The bar field is always framed at the bar's size, whatever cx and cy the caller passed for
    // the erase.
    if (pCtrl->m_hWnd == Field(IDC_BAR)) {
        cx = kBarCx;
        cy = kBarCy;
    }
    // Drawn on this window's DC at the field's place: a static's own DC is
    // clipped to the static on Wine.
    CRect field;
    pCtrl->GetWindowRect(&field);
    ScreenToClient(&field);
    const int l = field.left, t = field.top;
    // The new frame lies inside the same band a ring erase would clear at this place.
    const RECT edges[4] = {{l - 4, t - 2, l - 2, t + cy + 2},
                           {l - 4, t - 4, l + cx + 4, t - 2},
                           {l + cx + 2, t - 2, l + cx + 4, t + cy + 2},
                           {l - 4, t + cy + 2, l + cx + 4, t + cy + 4}};
    CBrush brush(kFrameColour);
    CDC* dc = GetDC();
    if (!dc) return;
    for (const RECT& r : edges) dc->FillRect(&r, &brush);
    ReleaseDC(dc);
}

// ---- SYNC and module checks ---------------------------------------------------

void CMorvexDlg::OnSyncClicked() {
    // Module faces change only for 1 to 4 devices, matching the four module flags; switching off
    // changes faces only, and the flags keep their values.
    const bool moduleChoice = g_nDeviceCount >= 1 && g_nDeviceCount <= 4;
    if (g_bSync == 1) {
        m_btnSync.SetBitmaps(199, 199, 0);
        // Nothing depends on the answer: Apply falls back to the HAL itself
        // when the background program does not take the record.
        if (HANDLE process = FindProcessByName(kServiceFileName)) CloseHandle(process);
        if (moduleChoice) {
            for (UINT i = 0; i < g_nDeviceCount; ++i) m_btnModuleCheck[i].SetBitmaps(204, 204, 0);
            for (UINT i = 0; i < g_nDeviceCount; ++i) m_btnModuleSlot[i].SetBitmaps(272, 272, 0);
        }
        g_bSync = 0;
    } else if (g_bSync == 0) {
        m_btnSync.SetBitmaps(198, 198, 0);
        if (moduleChoice) {
            for (UINT i = 0; i < g_nDeviceCount; ++i) m_btnModuleCheck[i].SetBitmaps(203, 203, 0);
            for (UINT i = 0; i < g_nDeviceCount; ++i) m_btnModuleSlot[i].SetBitmaps(271, 271, 0);
        }
        g_bSync = 1;
        for (int* flag : kModuleFlags) *flag = 1;
    }
}

void CMorvexDlg::OnModuleCommand(HWND sender) {
    if (g_nDeviceCount < 1 || g_nDeviceCount > 4) return;
    for (UINT i = 0; i < g_nDeviceCount; ++i) {
        if (!Is(sender, m_btnModuleCheck[i])) continue;
        int& flag = *kModuleFlags[i];
        // The first matching button toggles its module and ends the search; a flag holding neither
        // 0 nor 1 is left alone.
        if (flag == 1) {
            m_btnModuleCheck[i].SetBitmaps(204, 204, 0);
            m_btnModuleSlot[i].SetBitmaps(272, 272, 0);
            flag = 0;
        } else if (flag == 0) {
            m_btnModuleCheck[i].SetBitmaps(203, 203, 0);
            m_btnModuleSlot[i].SetBitmaps(271, 271, 0);
            flag = 1;
        }
        return;
    }
}

// ---- effect buttons and slider input ------------------------------------------

void CMorvexDlg::OnEffectCommand(HWND sender) {
    for (int p = 1; p <= 14; ++p)
        if (Is(sender, m_btnEffect[p - 1])) {
            OnEffectClicked(p);
            return;
        }
}

// p is 1 to 14 from OnEffectCommand. Example: position 4 stores g_nEffect 9 and g_nEffectButton 4,
// and button 4's normal face becomes 153, its hot bitmap.
void CMorvexDlg::OnEffectClicked(int p) {
    g_nEffect = kEffectButtons[p - 1].code;
    for (int i = 0; i < 14; ++i) {
        const EffectButton& b = kEffectButtons[i];
        m_btnEffect[i].SetBitmaps(i == p - 1 ? b.hot : b.normal, b.hot, 0);
    }
    g_nEffectButton = p;

    const int* xs;
    const int n = LedLayout(g_nLedCount, &xs);
    CWnd* bar = GetDlgItem(IDC_BAR);
    if (p <= 3) {
        // Every LED and the bar take their own colour.
        if (n) {
            for (int i = 0; i < 8; ++i) ShowField(IDC_LED1 + i, i < n ? SW_SHOW : SW_HIDE);
        }
        ShowField(IDC_BAR, SW_SHOW);
        if (g_bBar == 1)
            for (int i = 0; i < n; ++i) DrawSelectionFrame(bar, xs[i], kLedY, kLedCx, kLedCy);
    } else if (p <= 5) {
        // One colour for the whole bar.
        SetTarget(0);
        ShowField(IDC_BAR, SW_SHOW);
        if (n) {
            for (int id = IDC_LED1; id <= IDC_LED8; ++id) ShowField(id, SW_HIDE);
            for (int i = 0; i < n; ++i) DrawSelectionFrame(bar, xs[i], kLedY, kLedCx, kLedCy);
        }
    } else {
        // No colour choice.
        ShowField(IDC_BAR, SW_HIDE);
        if (n) {
            for (int id = IDC_LED1; id <= IDC_LED8; ++id) ShowField(id, SW_HIDE);
            DrawSelectionFrame(nullptr, kBarX, kBarY, kBarCx, kBarCy);
            for (int i = 0; i < n; ++i) DrawSelectionFrame(nullptr, xs[i], kLedY, kLedCx, kLedCy);
        }
        SetTarget(0);
    }
}

// A g_nEffectButton below 1 leaves the sliders' input as it was.
void CMorvexDlg::EnableSliderInput() {
    if (g_nEffectButton >= 1 && g_nEffectButton <= 5) {
        m_sliderRed.EnableInput(TRUE);
        m_sliderGreen.EnableInput(TRUE);
        m_sliderBlue.EnableInput(TRUE);
    } else if (g_nEffectButton > 5) {
        m_sliderRed.EnableInput(FALSE);
        m_sliderGreen.EnableInput(FALSE);
        m_sliderBlue.EnableInput(FALSE);
    }
}

// ---- Apply and Default ----------------------------------------------------------

void CMorvexDlg::OnApplyButtonClicked() {
    // The face at rest tells the language, and with it the pressed face.
    const int normal = NormalBitmap(m_btnApply);
    // While a press is under way the face is normal + 1 (268 or 237), so a click then is ignored.
    // Example: 267 shows 268 during OnBnClickedApply, then 267 with 268 as hot.
    if (normal != 267 && normal != 236) return;
    m_btnApply.SetBitmaps(normal + 1, normal + 1, 0);
    OnBnClickedApply();
    m_btnApply.SetBitmaps(normal, normal + 1, 0);
}

void CMorvexDlg::OnDefaultButtonClicked() {
    const int normal = NormalBitmap(m_btnDefault);
    if (normal == 269 || normal == 275) {
        // g_nEffect is set to 255 before ResetEffect runs; with any other face, only the visual
        // reset below happens.
        g_nEffect = 255;
        m_btnDefault.SetBitmaps(normal + 1, normal + 1, 0);
        ResetEffect();
        m_btnDefault.SetBitmaps(normal, normal + 1, 0);
    }
    for (int id = IDC_BAR; id <= IDC_LED8; ++id) ShowField(id, SW_HIDE);
    // The bar becomes the target, though its field stays hidden until an effect or field click
    // shows it.
    SetTarget(0);
    const int* xs;
    const int n = LedLayout(g_nLedCount, &xs);
    if (n) {
        for (int i = 0; i < n; ++i) DrawSelectionFrame(nullptr, xs[i], kLedY, kLedCx, kLedCy);
        DrawSelectionFrame(nullptr, kBarX, kBarY, kBarCx, kBarCy);
    }
    // With every effect button back at its normal face, OnCtlColor stops redrawing the target's
    // frame.
    for (int i = 0; i < 14; ++i) m_btnEffect[i].SetBitmaps(kEffectButtons[i].normal, kEffectButtons[i].hot, 0);
}
