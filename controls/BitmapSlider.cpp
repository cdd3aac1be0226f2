/*
 * Draws a slider from a track bitmap with a thumb bitmap on top, keeping its own range and its
 * position in m_nCurPos, which SetPos always clamps. Mouse drags turn pointer pixels into
 * positions through PixelToPos and PosToPixel. Presses, moves and key steps post
 * WM_SLIDER_POSCHANGING while dragging and WM_SLIDER_POSCHANGED on release and after keys. Load
 * the track before the thumb: the track bitmap sets the control's size, and without one the thumb
 * load takes the size from the current client area.
 */
#include "BitmapSlider.h"

#include <stdlib.h>

#include "MemDCh.h"

BEGIN_MESSAGE_MAP(CBitmapSlider, CStatic)
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_GETDLGCODE()
ON_WM_KEYDOWN()
ON_WM_KILLFOCUS()
ON_WM_SETFOCUS()
ON_WM_CREATE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// Replaces the bitmap with resource nBmp (none for 0); TRUE when one is
// loaded, with its size in bm.
BOOL ReloadBitmap(CBitmap& bmp, UINT nBmp, BITMAP& bm) {
    // Deleting first means a failed or empty load leaves no old bitmap, and the caller's loaded
    // flag goes FALSE.
    bmp.DeleteObject();
    if (nBmp == 0 || !bmp.LoadBitmap(nBmp)) return FALSE;
    bmp.GetBitmap(&bm);
    return TRUE;
}

}  // namespace

BOOL CBitmapSlider::LoadTrackBitmaps(UINT nBmp, UINT, BOOL, COLORREF, int, int) {
    BITMAP bm = {};
    m_bTrackLoaded = ReloadBitmap(m_bmpTrack, nBmp, bm);
    // nBmp 0 gives TRUE and a failed load gives FALSE; in both cases nothing is drawn for the
    // track.
    if (!m_bTrackLoaded) return nBmp == 0;  // no bitmap asked for is no failure
    m_cxCtrl = bm.bmWidth;
    m_cyCtrl = bm.bmHeight;
    // The window is resized to the bitmap, so m_rcCtrl, which OnPaint draws into, matches it.
    SetWindowPos(nullptr, 0, 0, m_cxCtrl, m_cyCtrl, SWP_NOMOVE | SWP_NOZORDER);
    GetClientRect(&m_rcCtrl);
    return TRUE;
}

BOOL CBitmapSlider::LoadThumbBitmaps(UINT nBmp, UINT, BOOL, COLORREF, int, int) {
    BITMAP bm = {};
    m_bThumbLoaded = ReloadBitmap(m_bmpThumb, nBmp, bm);
    if (!m_bThumbLoaded) return nBmp == 0;
    m_cxThumb = bm.bmWidth;
    m_cyThumb = bm.bmHeight;
    // Without a track bitmap the control keeps its window size, which then sets the thumb's
    // travel.
    if (!m_bTrackLoaded) {
        GetClientRect(&m_rcCtrl);
        m_cxCtrl = m_rcCtrl.Width();
        m_cyCtrl = m_rcCtrl.Height();
    }
    return TRUE;
}

void CBitmapSlider::SetRangeMin(int nMin, BOOL bRedraw) {
    m_nRangeMin = nMin;
    if (bRedraw) Redraw();
}

void CBitmapSlider::SetRangeMax(int nMax, BOOL bRedraw) {
    m_nRangeMax = nMax;
    if (bRedraw) Redraw();
}

void CBitmapSlider::SetRange(int nMin, int nMax, BOOL bRedraw) {
    // Passing FALSE here means SetRange redraws at most once.
    SetRangeMin(nMin, FALSE);
    SetRangeMax(nMax, bRedraw);
}

void CBitmapSlider::SetPos(int nPos) {
    // Max is applied before min, so if min exceeds max the position ends at min. With range
    // 0..100, SetPos(150) gives 100.
    m_nCurPos = nPos;
    if (m_nCurPos > m_nRangeMax) m_nCurPos = m_nRangeMax;
    if (m_nCurPos < m_nRangeMin) m_nCurPos = m_nRangeMin;
    if (m_hWnd) Redraw();
}

void CBitmapSlider::EnableInput(BOOL bEnable) {
    m_bInputEnabled = bEnable;
    // OnLButtonUp returns early while input is disabled, so a drag in progress has to drop its
    // capture here.
    if (!bEnable && m_bDragging) {
        m_bDragging = FALSE;
        ::ReleaseCapture();
    }
    if (m_hWnd) Redraw();
}

// With an empty range or a track no wider than the thumb there is nothing to
// map: the thumb stays at the start and every pixel means the minimum.
int CBitmapSlider::PosToPixel(int nPos) const {
    int half = m_cxThumb / 2;
    int length = m_cxCtrl - m_cxThumb;
    // Positions outside the range are not clamped. With a 200-pixel track and a 20-pixel thumb,
    // length is 180 and half is 10; in range 0..100, position 50 gives 90 + 10 = 100.
    if (m_nRangeMax == m_nRangeMin) return half;
    double r = (double)(nPos - m_nRangeMin) / (double)(m_nRangeMax - m_nRangeMin);
    return (int)((double)length * r) + half;
}

int CBitmapSlider::PixelToPos(int x) const {
    int half = m_cxThumb / 2;
    int length = m_cxCtrl - m_cxThumb;
    if (length <= 0) return m_nRangeMin;
    double q = (double)(x - half) / (double)length;
    // The cast truncates toward zero. With the same sizes, x = 100 gives q = 0.5 and position 50;
    // x = 10 gives the minimum.
    return (int)((double)m_nRangeMin + q * (double)(m_nRangeMax - m_nRangeMin));
}

void CBitmapSlider::Notify(UINT message) {
    // The message is posted, so the parent handles it later with the position as it was when the
    // message was sent.
    if (CWnd* parent = GetParent()) parent->PostMessage(message, (WPARAM)GetDlgCtrlID(), (LPARAM)m_nCurPos);
}

// The background is never erased; OnPaint covers the whole area.
BOOL CBitmapSlider::OnEraseBkgnd(CDC*) { return TRUE; }

void CBitmapSlider::OnPaint() {
    CPaintDC dc(this);
    CMemDCh memDC(&dc, &m_rcCtrl, FALSE);
    CDC src;
    src.CreateCompatibleDC(&memDC);
    if (m_bTrackLoaded) {
        CBitmap* old = src.SelectObject(&m_bmpTrack);
        memDC.BitBlt(0, 0, m_cxCtrl, m_cyCtrl, &src, 0, 0, SRCCOPY);
        src.SelectObject(old);
    }
    if (m_bThumbLoaded) {
        CBitmap* old = src.SelectObject(&m_bmpThumb);
        // The thumb's left edge is its centre pixel less half its width, at the top of the
        // control.
        memDC.BitBlt(PosToPixel(m_nCurPos) - m_cxThumb / 2, 0, m_cxThumb, m_cyThumb, &src, 0, 0, SRCCOPY);
        src.SelectObject(old);
    }
    src.DeleteDC();
}

void CBitmapSlider::OnLButtonDown(UINT nFlags, CPoint point) {
    if (!m_bInputEnabled) return;
    SetCapture();
    SetFocus();
    m_bDragging = TRUE;
    int centre = PosToPixel(m_nCurPos);
    // A press on the thumb keeps the pointer's offset from its centre, so the thumb does not jump.
    // With the centre at 100 and a 20-pixel thumb, a press at 105 gives an offset of 5, and a move
    // to 125 puts the centre at 120. A press off the thumb moves the centre to the pointer.
    m_nGrabOffset = abs(point.x - centre) <= m_cxThumb / 2 ? point.x - centre : 0;
    // The press is passed on once, after the drag step.
    DragTo(point);
    (void)nFlags;
    Redraw();
    Default();
}

void CBitmapSlider::OnMouseMove(UINT, CPoint point) {
    if (!m_bDragging || !m_bInputEnabled) return;
    DragTo(point);
    Default();
}

void CBitmapSlider::DragTo(CPoint point) {
    int x = point.x - m_nGrabOffset;
    // The centre stays between half a thumb from either end, the range PixelToPos maps onto
    // min..max.
    if (x < m_cxThumb / 2) x = m_cxThumb / 2;
    if (x > m_cxCtrl - m_cxThumb / 2) x = m_cxCtrl - m_cxThumb / 2;
    // Pixels are compared, not positions.
    if (x != PosToPixel(m_nCurPos)) {
        SetPos(PixelToPos(x));
        // SetPos posts nothing, so the drag step posts here, and only when the pixel changed.
        Notify(WM_SLIDER_POSCHANGING);
    }
}

void CBitmapSlider::OnLButtonUp(UINT, CPoint) {
    if (!m_bInputEnabled) return;
    ::ReleaseCapture();
    m_bDragging = FALSE;
    Redraw();
    // Posted on every release, even when the thumb did not move.
    Notify(WM_SLIDER_POSCHANGED);
    Default();
}

UINT CBitmapSlider::OnGetDlgCode() {
    // While Tab is held the default code lets the dialog move focus; otherwise every key, arrows
    // included, reaches OnKeyDown.
    if (GetKeyState(VK_TAB) < 0) return (UINT)Default();
    return DLGC_WANTALLKEYS;
}

void CBitmapSlider::OnKeyDown(UINT nChar, UINT, UINT) {
    if (!m_bInputEnabled) return;
    bool moved = true;
    switch (nChar) {
    case VK_PRIOR: SetPos(m_nCurPos - m_nPageStep); break;
    case VK_NEXT: SetPos(m_nCurPos + m_nPageStep); break;
    case VK_END: SetPos(m_nRangeMax); break;
    case VK_HOME: SetPos(m_nRangeMin); break;
    case VK_LEFT: case VK_UP: SetPos(m_nCurPos - 1); break;
    case VK_RIGHT: case VK_DOWN: SetPos(m_nCurPos + 1); break;
    default: moved = false; break;
    }
    // Any handled key posts, even when clamping leaves the position unchanged, such as Home at the
    // minimum.
    if (moved) Notify(WM_SLIDER_POSCHANGED);
    Default();
}

void CBitmapSlider::OnKillFocus(CWnd*) {
    Default();
    Redraw();
}

void CBitmapSlider::OnSetFocus(CWnd*) {
    Default();
    Redraw();
}

void CBitmapSlider::OnDestroy() {
    Default();
    // The bitmaps are freed after the default destroy handling has run.
    m_bmpThumb.DeleteObject();
    m_bmpTrack.DeleteObject();
}
