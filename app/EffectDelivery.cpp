// Effect delivery of the main window: HAL bring-up, Apply, Reset and the
// replay at start-up.
#include "HalBringUp.h"
#include "MorvexDlg.h"
#include "SelectionState.h"

void CMorvexDlg::InitHal() {
    HalDevices hal;
    BringUpHal(hal);
    m_pHal = hal.hal;
    if (!m_pHal) {
        g_bHalReady = 0;
        return;
    }
    g_nDeviceCount = hal.count;
    for (uint32_t i = 0; i < hal.count; ++i) m_vecModules[i].push_back(hal.devices[i]);
    g_nLedCount = hal.ledCount;
}

void CMorvexDlg::OnBnClickedApply() {}

void CMorvexDlg::ResetEffect() {}

void CMorvexDlg::RestoreEffect() {}

COLORREF CMorvexDlg::CorrectWhite5Led(COLORREF clr) { return clr; }
