// Painting and the small handlers of the main window, and its tooltips.
#include "MorvexDlg.h"

void CMorvexDlg::OnSysCommand(UINT nID, LPARAM lParam) { CDialogEx::OnSysCommand(nID, lParam); }

void CMorvexDlg::OnPaint() { CDialogEx::OnPaint(); }

HCURSOR CMorvexDlg::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }

HBRUSH CMorvexDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    HBRUSH brush = CDialogEx::OnCtlColor(pDC, pWnd, nCtlColor);
    // The window itself is painted with the skin's background pattern.
    if (pWnd && pWnd->m_hWnd == m_hWnd && m_brushBack.GetSafeHandle()) return m_brushBack;
    return brush;
}

LRESULT CMorvexDlg::OnNcHitTest(CPoint point) { return CDialogEx::OnNcHitTest(point); }

void CMorvexDlg::OnStnClickedBar() {}

BOOL CMorvexDlg::OnHelpInfo(HELPINFO*) { return TRUE; }

BOOL CMorvexDlg::PreTranslateMessage(MSG* pMsg) { return CDialogEx::PreTranslateMessage(pMsg); }

void CMorvexDlg::SetEffectToolTips(int) {}
