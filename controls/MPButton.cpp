/*
 * Paints a button from bitmap resource ids that CMPWndBmp stores: the hot bitmap while hovered or
 * pressed, the normal one otherwise, stretched to the client area. WindowProc handles painting,
 * mouse, timer and font messages itself and does not pass them to the standard button. A release
 * that follows this button's own press within kClickLimitMs posts BN_CLICKED to the parent. Hover
 * is tracked by capturing the mouse while the cursor is over the button and by polling it on a
 * timer.
 */
#include "MPButton.h"

void CMPWndBmp::SetBitmaps(int nNormal, int nHot, int nExtra) {
    m_nBmpNormal = nNormal;
    m_nBmpHot = nHot;
    m_nBmpExtra = nExtra;
}

void CMPWndBmp::GetBitmaps(int* pNormal, int* pHot, int* pExtra) const {
    if (pNormal) *pNormal = m_nBmpNormal;
    if (pHot) *pHot = m_nBmpHot;
    if (pExtra) *pExtra = m_nBmpExtra;
}

IMPLEMENT_DYNAMIC(CMPButton, CButton)

BEGIN_MESSAGE_MAP(CMPButton, CButton)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_TIMER()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void CMPButton::SetBitmaps(int nNormal, int nHot, int nExtra) {
    CMPWndBmp::SetBitmaps(nNormal, nHot, nExtra);
    // Unlike the base setter, this one repaints when the window exists.
    if (m_hWnd) InvalidateRect(nullptr, FALSE);
}

LRESULT CMPButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_CREATE:
        // Returning -1 makes window creation fail.
        return OnCreate((LPCREATESTRUCT)lParam) == -1 ? -1 : 0;
    case WM_ENABLE: {
        LRESULT r = CButton::WindowProc(message, wParam, lParam);
        InvalidateRect(nullptr, FALSE);
        return r;
    }
    case WM_SETTEXT:
        // The system's default procedure, not the standard button's: that
        // one would paint its own face and ask the parent for colours.
        ::DefWindowProcW(m_hWnd, message, wParam, lParam);
        InvalidateRect(nullptr, FALSE);
        return 0;
    case WM_TIMER:
        OnTimer((UINT_PTR)wParam);
        return 0;
    case WM_SETFONT:
        // The font is kept and this message never reaches the standard button.
        m_hFont = (HFONT)wParam;
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove((UINT)wParam, CPoint(lParam));
        return 0;
    case WM_LBUTTONDOWN:
        // The standard button never sees mouse presses, releases or moves, so every click comes
        // from OnLButtonUp.
        OnLButtonDown((UINT)wParam, CPoint(lParam));
        return 0;
    case WM_LBUTTONUP:
        OnLButtonUp((UINT)wParam, CPoint(lParam));
        return 0;
    case WM_LBUTTONDBLCLK:
        // The second press of a double click goes to the standard button and
        // records no tick: its release is timed from the first press.
        m_bDownSeen = TRUE;
        break;
    }
    return CButton::WindowProc(message, wParam, lParam);
}

bool CMPButton::IsClick(DWORD dwDownTick, DWORD dwUpTick) {
    // The signed 32-bit difference survives tick wrap: a press at 0xFFFFFFF0 and a release at 0x10
    // differ by 32 ms.
    long long diff = (INT32)(dwUpTick - dwDownTick);
    return (diff < 0 ? -diff : diff) < kClickLimitMs;
}

int CMPButton::OnCreate(LPCREATESTRUCT cs) { return CButton::OnCreate(cs); }

BOOL CMPButton::OnEraseBkgnd(CDC*) { return TRUE; }

void CMPButton::OnLButtonDown(UINT, CPoint) {
    m_dwDownTick = GetTickCount();
    m_bPressed = TRUE;
    m_bDownSeen = TRUE;
    InvalidateRect(nullptr, FALSE);
}

void CMPButton::OnLButtonUp(UINT, CPoint) {
    m_bPressed = FALSE;
    InvalidateRect(nullptr, FALSE);
    // A release after a press elsewhere (the capture came from hovering)
    // is no click of this button.
    if (m_bDownSeen && IsClick(m_dwDownTick, GetTickCount())) {
        if (CWnd* parent = GetParent())
            parent->PostMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED), (LPARAM)m_hWnd);
    }
    // Cleared so that the next release needs a new press.
    m_bDownSeen = FALSE;
}

void CMPButton::OnMouseMove(UINT nFlags, CPoint point) {
    ClientToScreen(&point);
    BOOL wasHover = m_bHover;
    // Hover counts only while the window under the cursor is this one, not a child or a covering
    // window.
    m_bHover = ::WindowFromPoint(point) == m_hWnd;
    if (m_bHover) {
        // Capture keeps move messages coming after the cursor leaves, so the leave is seen; the
        // timer checks as well.
        if (::GetCapture() != m_hWnd) SetCapture();
        SetTimer(TIMER_HOVER, kHoverPeriodMs, nullptr);
    } else if (!(nFlags & MK_LBUTTON)) {
        ::ReleaseCapture();
    }
    // Repaints only when the hover state changes.
    if (m_bHover != wasHover) InvalidateRect(nullptr, FALSE);
}

void CMPButton::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != TIMER_HOVER) return;
    POINT p;
    GetCursorPos(&p);
    // The timer polls the cursor and stops itself once the cursor has left.
    m_bHover = ::WindowFromPoint(p) == m_hWnd;
    if (!m_bHover) {
        KillTimer(TIMER_HOVER);
        InvalidateRect(nullptr, FALSE);
    }
}

void CMPButton::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    int id = (m_bHover || m_bPressed) ? m_nBmpHot : m_nBmpNormal;
    // With id 0 nothing is drawn, and because erasing is suppressed the area keeps what was there.
    if (id == 0) return;
    CBitmap bmp;
    // The bitmap is loaded on each paint and freed when bmp goes out of scope.
    if (!bmp.LoadBitmap((UINT)id)) return;
    BITMAP bm = {};
    bmp.GetBitmap(&bm);
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap* old = mem.SelectObject(&bmp);
    dc.SetStretchBltMode(HALFTONE);
    dc.StretchBlt(0, 0, rc.Width(), rc.Height(), &mem, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    // The old bitmap goes back into mem before bmp is destroyed.
    mem.SelectObject(old);
}
