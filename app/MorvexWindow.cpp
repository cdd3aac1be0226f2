// Painting and the small handlers of the main window, and its tooltips.
#include "AboutDlg.h"
#include "MorvexDlg.h"
#include "SelectionState.h"

namespace {

const UINT kAboutCommand = 0x10;  // the system-menu item added at start-up
// The borderless window is dragged by this band below its top edge.
const int kDragStripHeight = 20;

// Normal bitmaps of the effect buttons at positions 1 to 5 while selected.
const int kSelectedEffect[5] = {144, 147, 150, 153, 156};

// Per effect button in id order: Chinese, English.
const wchar_t* const kEffectTips[14][2] = {
    {L"常亮", L"Static"},
    {L"呼吸", L"Breathing"},
    {L"闪烁", L"Flash"},
    {L"跳跃闪烁", L"Moving Flash"},
    {L"单色跑马灯", L"Comet"},
    {L"多彩跑马灯", L"Rainbow Comet"},
    {L"多彩", L"Color Cycle"},
    {L"极光", L"Rainbow"},
    {L"多彩呼吸", L"Breath Rainbow"},
    {L"彩虹闪烁", L"Moving Flash Rainbow"},
    {L"波动", L"Wave"},
    {L"多彩溜溜球", L"Glowing Yoyo"},
    {L"星光夜景", L"Starry Night"},
    {L"睡眠", L"Sleep Lights Out"},
};

// The field of the current target, 0 when no target flag is set.
int TargetField() {
    const int* flags[9] = {&g_bBar,  &g_bLed1, &g_bLed2, &g_bLed3, &g_bLed4,
                           &g_bLed5, &g_bLed6, &g_bLed7, &g_bLed8};
    for (int i = 0; i < 9; ++i)
        if (*flags[i] == 1) return IDC_BAR + i;
    return 0;
}

}  // namespace

void CMorvexDlg::OnSysCommand(UINT nID, LPARAM lParam) {
    if ((nID & 0xFFF0) == kAboutCommand) {
        CAboutDlg dlgAbout;
        dlgAbout.DoModal();
    } else {
        CDialogEx::OnSysCommand(nID, lParam);
    }
}

void CMorvexDlg::OnPaint() {
    if (IsIconic()) {
        CPaintDC dc(this);
        SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
        const int cxIcon = ::GetSystemMetrics(SM_CXICON), cyIcon = ::GetSystemMetrics(SM_CYICON);
        CRect rect;
        GetClientRect(&rect);
        const int x = (rect.Width() - cxIcon + 1) / 2, y = (rect.Height() - cyIcon + 1) / 2;
        dc.DrawIcon(x, y, m_hIcon);
    } else {
        CDialogEx::OnPaint();
    }
}

HCURSOR CMorvexDlg::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }

HBRUSH CMorvexDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    HBRUSH brush = CDialogEx::OnCtlColor(pDC, pWnd, nCtlColor);
    if (!pWnd || !pWnd->m_hWnd) return brush;
    // The window itself is painted with the skin's background pattern.
    if (pWnd->m_hWnd == m_hWnd) return m_brushBack;

    const int id = pWnd->GetDlgCtrlID();
    // A WM_CTLCOLOR* message may come without a DC: nothing to set up then.
    if (id == IDC_TEXT_RED || id == IDC_TEXT_GREEN || id == IDC_TEXT_BLUE) {
        if (pDC) {
            pDC->SetTextColor(RGB(255, 255, 255));
            pDC->SetBkMode(TRANSPARENT);
        }
        return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
    }
    if (id >= IDC_BAR && id <= IDC_LED8) {
        // The fields always show the selection state, whoever changed it.
        if (pDC) pDC->SetBkMode(TRANSPARENT);
        const COLORREF colour = id == IDC_BAR ? g_clrDisplay[kBarSlot] : g_clrDisplay[id - IDC_LED1];
        CRect rc;
        pWnd->GetClientRect(&rc);
        CBrush fill(colour);
        if (CDC* dc = pWnd->GetDC()) {
            if (dc->m_hDC) {
                dc->FillRect(&rc, &fill);
                pWnd->ReleaseDC(dc);
            }
        }
        return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
    }

    // A repaint around the fields may have covered the target's frame: draw
    // it again while an effect that takes a colour is selected.
    bool selected = false;
    for (int i = 0; i < 5; ++i) {
        int normal = 0;
        m_btnEffect[i].GetBitmaps(&normal, nullptr, nullptr);
        selected = selected || normal == kSelectedEffect[i];
    }
    if (selected) {
        if (const int field = TargetField()) DrawSelectionFrame(GetDlgItem(field), 0, 0, 19, 15);
    }
    return brush;
}

LRESULT CMorvexDlg::OnNcHitTest(CPoint point) {
    // The cursor is read now; the message's point stands in only when it
    // cannot be read (the secure desktop of a lock screen or an elevation
    // prompt).
    POINT cursor;
    if (!::GetCursorPos(&cursor)) cursor = {point.x, point.y};
    CRect window;
    GetWindowRect(&window);
    const int d = cursor.y - window.top;
    if (d > 0 && d <= kDragStripHeight) return HTCAPTION;
    return CDialogEx::OnNcHitTest(point);
}

void CMorvexDlg::OnStnClickedBar() {}

BOOL CMorvexDlg::OnHelpInfo(HELPINFO*) { return TRUE; }

BOOL CMorvexDlg::PreTranslateMessage(MSG* pMsg) {
    if (g_bHalReady == 1 && pMsg->message == WM_MOUSEMOVE) m_toolTip.RelayEvent(pMsg);
    // Neither key ends the main window.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN)) return TRUE;
    return CDialogEx::PreTranslateMessage(pMsg);
}

void CMorvexDlg::SetEffectToolTips(int nChinese) {
    if (nChinese != 0 && nChinese != 1) return;
    if (!m_toolTip.GetSafeHwnd()) return;
    const int column = nChinese == 1 ? 0 : 1;
    // One tool per button, holding the text of the language chosen last.
    for (int i = 0; i < 14; ++i) {
        m_toolTip.DelTool(&m_btnEffect[i]);
        m_toolTip.AddTool(&m_btnEffect[i], kEffectTips[i][column]);
    }
}
