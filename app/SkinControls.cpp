/*
 * Creates skin controls from tables and lays out the main window's 52 controls. The generic loop
 * gives each button row its bitmaps, sizes it from its normal bitmap and creates it with an id
 * taken from its row position. Slider rows keep the size their row gives. The main window's setup
 * then hides the module controls, shows the ones that fit the device and LED counts, sets the
 * first Chinese and SYNC looks, and readies the three colour sliders. It greys the effect buttons
 * when the HAL is not ready.
 */
#include "SkinControls.h"

#include "MorvexDlg.h"
#include "SelectionState.h"

void CreateSkinControlsFromTable(CWnd* owner, SkinControlInfo* rows, int count, LPCWSTR buttonClass) {
    for (int i = 0; i < count; ++i) {
        SkinControlInfo& row = rows[i];
        // The class strings are compared by content, ignoring case. A row that does not match,
        // such as a slider, keeps the cx and cy from its table.
        if (CString(row.pszClass).CompareNoCase(buttonClass) == 0) {
            // The button gets its three bitmap ids before its window is created.
            static_cast<CMPButton*>(row.pCtrl)->SetBitmaps(row.nBmpNormal, row.nBmpHot, row.nBmpExtra);
            CBitmap bmp;
            BITMAP bm = {};
            // If the normal bitmap does not load, bm stays zeroed and the button is created 0 by
            // 0.
            if (bmp.LoadBitmap(row.nBmpNormal)) bmp.GetObject(sizeof bm, &bm);
            row.cx = bm.bmWidth;
            row.cy = bm.bmHeight;
        }
        // For example, a row at (588, 474) with a 40 by 20 bitmap gets the rectangle from 588 to
        // 628 across and 474 to 494 down.
        CRect rc(row.x, row.y, row.x + row.cx, row.y + row.cy);
        row.pCtrl->Create(row.pszClass, row.pszText, row.dwExtraStyle | WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rc,
                          owner, kFirstSkinControlId + i, nullptr);
    }
}

namespace {

// Bitmap an effect button shows, as normal and hot, while the HAL is not ready.
const UINT kEffectGreyed[14] = {145, 148, 151, 154, 157, 160, 163, 166, 169, 172, 175, 178, 181, 184};
// Module 1 is the rightmost.
const int kModuleX[8] = {466, 441, 417, 392, 367, 342, 318, 293};

}  // namespace

void CMorvexDlg::CreateSkinControls() {
    const LPCWSTR B = m_pszButtonClass, S = m_pszSliderClass;
    // The slider rows give their own size, 132 by 12, because their class does not match the
    // button class.
    SkinControlInfo table[] = {
        {&m_btnDefault, B, nullptr, 269, 588, 474, 0, 0, 270, 0, 0, 0, 7, 0},
        {&m_btnMinimize, B, nullptr, 137, 737, 7, 0, 0, 138, 0, 0, 0, 7, 0},
        {&m_btnClose, B, nullptr, 139, 767, 7, 0, 0, 140, 0, 0, 0, 7, 0},
        {&m_btnInfo, B, nullptr, 141, 767, 39, 0, 0, 142, 0, 0, 0, 7, 0},
        {&m_btnEffect[0], B, nullptr, 143, 39, 367, 0, 0, 144, 0, 0, 0, 5, 0},
        {&m_btnEffect[1], B, nullptr, 146, 111, 367, 0, 0, 147, 0, 0, 0, 5, 0},
        {&m_btnEffect[2], B, nullptr, 149, 185, 367, 0, 0, 150, 0, 0, 0, 5, 0},
        {&m_btnEffect[3], B, nullptr, 152, 257, 367, 0, 0, 153, 0, 0, 0, 5, 0},
        {&m_btnEffect[4], B, nullptr, 155, 329, 367, 0, 0, 156, 0, 0, 0, 5, 0},
        {&m_btnEffect[5], B, nullptr, 158, 401, 367, 0, 0, 159, 0, 0, 0, 5, 0},
        {&m_btnEffect[6], B, nullptr, 161, 473, 367, 0, 0, 165, 0, 0, 0, 5, 0},
        {&m_btnEffect[7], B, nullptr, 167, 39, 439, 0, 0, 168, 0, 0, 0, 5, 0},
        {&m_btnEffect[8], B, nullptr, 170, 111, 439, 0, 0, 171, 0, 0, 0, 5, 0},
        {&m_btnEffect[9], B, nullptr, 173, 185, 439, 0, 0, 174, 0, 0, 0, 5, 0},
        {&m_btnEffect[10], B, nullptr, 176, 257, 439, 0, 0, 177, 0, 0, 0, 5, 0},
        {&m_btnEffect[11], B, nullptr, 179, 329, 439, 0, 0, 180, 0, 0, 0, 5, 0},
        {&m_btnEffect[12], B, nullptr, 182, 401, 439, 0, 0, 183, 0, 0, 0, 5, 0},
        {&m_btnEffect[13], B, nullptr, 185, 473, 439, 0, 0, 186, 0, 0, 0, 5, 0},
        {&m_btnChinese, B, nullptr, 194, 59, 87, 0, 0, 195, 0, 0, 0, 1, 0},
        {&m_btnEnglish, B, nullptr, 196, 83, 87, 0, 0, 197, 0, 0, 0, 1, 0},
        {&m_btnSync, B, nullptr, 198, 498, 107, 0, 0, 199, 0, 0, 0, 1, 0},
        {&m_btnModuleOutline, B, nullptr, 208, 85, 201, 0, 0, 208, 0, 0, 0, 1, 0},
        {&m_btnModulePicture, B, nullptr, 200, 85, 201, 0, 0, 200, 0, 0, 0, 1, 0},
        {&m_btnModuleCheck[0], B, nullptr, 203, kModuleX[0], 107, 0, 0, 203, 0, 0, 0, 1, 0},
        {&m_btnModuleCheck[1], B, nullptr, 203, kModuleX[1], 107, 0, 0, 203, 0, 0, 0, 1, 0},
        {&m_btnModuleCheck[2], B, nullptr, 203, kModuleX[2], 107, 0, 0, 203, 0, 0, 0, 1, 0},
        {&m_btnModuleCheck[3], B, nullptr, 203, kModuleX[3], 107, 0, 0, 203, 0, 0, 0, 1, 0},
        {&m_btnModuleCheck[4], B, nullptr, 203, kModuleX[4], 107, 0, 0, 203, 0, 0, 0, 1, 0},
        {&m_btnModuleCheck[5], B, nullptr, 203, kModuleX[5], 107, 0, 0, 203, 0, 0, 0, 1, 0},
        {&m_btnModuleCheck[6], B, nullptr, 203, kModuleX[6], 107, 0, 0, 203, 0, 0, 0, 1, 0},
        {&m_btnModuleCheck[7], B, nullptr, 203, kModuleX[7], 107, 0, 0, 203, 0, 0, 0, 1, 0},
        {&m_btnModuleSlot[0], B, nullptr, 271, kModuleX[0], 30, 0, 0, 271, 0, 0, 0, 1, 0},
        {&m_btnModuleSlot[1], B, nullptr, 271, kModuleX[1], 30, 0, 0, 271, 0, 0, 0, 1, 0},
        {&m_btnModuleSlot[2], B, nullptr, 271, kModuleX[2], 30, 0, 0, 271, 0, 0, 0, 1, 0},
        {&m_btnModuleSlot[3], B, nullptr, 271, kModuleX[3], 30, 0, 0, 271, 0, 0, 0, 1, 0},
        {&m_btnModuleSlot[4], B, nullptr, 271, kModuleX[4], 30, 0, 0, 271, 0, 0, 0, 1, 0},
        {&m_btnModuleSlot[5], B, nullptr, 271, kModuleX[5], 30, 0, 0, 271, 0, 0, 0, 1, 0},
        {&m_btnModuleSlot[6], B, nullptr, 271, kModuleX[6], 30, 0, 0, 271, 0, 0, 0, 1, 0},
        {&m_btnModuleSlot[7], B, nullptr, 271, kModuleX[7], 30, 0, 0, 271, 0, 0, 0, 1, 0},
        {&m_btnPreset[0], B, nullptr, 210, 653, 273, 0, 0, 211, 0, 0, 0, 3, 0},
        {&m_btnPreset[1], B, nullptr, 212, 686, 273, 0, 0, 213, 0, 0, 0, 3, 0},
        {&m_btnPreset[2], B, nullptr, 214, 720, 273, 0, 0, 215, 0, 0, 0, 3, 0},
        {&m_btnPreset[3], B, nullptr, 216, 753, 273, 0, 0, 217, 0, 0, 0, 3, 0},
        {&m_btnPreset[4], B, nullptr, 218, 653, 304, 0, 0, 219, 0, 0, 0, 3, 0},
        {&m_btnPreset[5], B, nullptr, 220, 686, 304, 0, 0, 221, 0, 0, 0, 3, 0},
        {&m_btnPreset[6], B, nullptr, 222, 720, 304, 0, 0, 223, 0, 0, 0, 3, 0},
        {&m_btnPreset[7], B, nullptr, 224, 753, 304, 0, 0, 225, 0, 0, 0, 3, 0},
        {&m_sliderRed, S, nullptr, 0, 586, 363, 132, 12, 0, 0, 0, 0, 0, 0},
        {&m_sliderGreen, S, nullptr, 0, 586, 403, 132, 12, 0, 0, 0, 0, 0, 0},
        {&m_sliderBlue, S, nullptr, 0, 586, 442, 132, 12, 0, 0, 0, 0, 0, 0},
        {&m_btnSettings, B, nullptr, 263, 572, 7, 0, 0, 264, 0, 0, 0, 9, 0},
        {&m_btnApply, B, nullptr, 267, 683, 474, 0, 0, 268, 0, 0, 0, 7, 0},
    };
    // Ties the row count to the count passed below, so adding a row without updating both fails to
    // compile.
    static_assert(sizeof table / sizeof table[0] == 52, "the main window has 52 skin controls");
    CreateSkinControlsFromTable(this, table, 52, m_pszButtonClass);

    // Every module control starts hidden, and the device count below decides which of them
    // reappear.
    for (CMPButton& slot : m_btnModuleSlot) slot.ShowWindow(SW_HIDE);
    for (CMPButton& check : m_btnModuleCheck) check.ShowWindow(SW_HIDE);
    m_btnModuleOutline.ShowWindow(SW_HIDE);
    m_btnModulePicture.ShowWindow(SW_SHOW);

    // 195 is kChineseActiveBitmap, so the window starts in Chinese, and OwnerShowsChinese reads
    // this back for the settings dialog.
    m_btnChinese.SetBitmaps(195, 195, 0);
    // 199 is the look the delivery benchmark sets for SYNC on, and 198 is the look it sets for
    // off.
    m_btnSync.SetBitmaps(199, 199, 0);

    // Per-module choice is offered only for up to four modules.
    if (g_nDeviceCount >= 1 && g_nDeviceCount <= 4) {
        // With 3 devices, slots and checks 0 to 2 appear at x 466, 441 and 417, each with its
        // active images.
        for (UINT i = 0; i < g_nDeviceCount; ++i) {
            m_btnModuleSlot[i].ShowWindow(SW_SHOW);
            m_btnModuleCheck[i].ShowWindow(SW_SHOW);
            m_btnModuleCheck[i].SetBitmaps(204, 204, 0);
            m_btnModuleSlot[i].SetBitmaps(272, 272, 0);
        }
    } else if (g_nDeviceCount >= 5 && g_nDeviceCount <= 8) {
        // Five to eight devices show their slots only, with no check. A count of 0, or of more
        // than 8, shows no module control, which also keeps i inside the eight-entry arrays.
        for (UINT i = 0; i < g_nDeviceCount; ++i) m_btnModuleSlot[i].ShowWindow(SW_SHOW);
    }

    // Exactly five LEDs gets its own picture, and every other LED count uses 200.
    if (g_nLedCount == 5) m_btnModulePicture.SetBitmaps(261, 261, 0);
    else m_btnModulePicture.SetBitmaps(200, 200, 0);

    struct {
        CBitmapSlider* slider;
        UINT thumb, track;
    } sliders[] = {{&m_sliderRed, IDB_THUMB_RED, IDB_TRACK_RED},
                   {&m_sliderGreen, IDB_THUMB_GREEN, IDB_TRACK_GREEN},
                   {&m_sliderBlue, IDB_THUMB_BLUE, IDB_TRACK_BLUE}};
    for (auto& s : sliders) {
        s.slider->LoadThumbBitmaps(s.thumb, 0, FALSE, 0xFF000000, 0, 0);
        s.slider->LoadTrackBitmaps(s.track, 0, FALSE, 0xFF000000, 0, 0);
        // Each channel runs from 0 to 255 and starts at 255, the full channel value of kWhite.
        s.slider->SetRange(0, 255, FALSE);
        s.slider->SetPos(255);
    }
    // The sliders wait for an effect that takes a colour.
    for (auto& s : sliders) s.slider->EnableInput(FALSE);

    // Without the HAL, the picture, every effect button and SYNC take their inactive looks,
    // overriding what the counts above chose. The effect buttons take their greyed ids from
    // kEffectGreyed in button order.
    if (!g_bHalReady) {
        m_btnModulePicture.SetBitmaps(208, 208, 0);
        for (int i = 0; i < 14; ++i) m_btnEffect[i].SetBitmaps(kEffectGreyed[i], kEffectGreyed[i], 0);
        m_btnSync.SetBitmaps(198, 198, 0);
        for (auto& s : sliders) s.slider->EnableInput(FALSE);
    }
}
