// Horizontal slider on a subclassed trackbar, drawn from a track and a
// thumb bitmap, with a range and a position of its own.
#pragma once
#include "afxwin.h"

// Posted to the parent: WPARAM the control id, LPARAM the position.
#define WM_SLIDER_POSCHANGING (WM_USER + 9425)  // 0x28D1, while dragging
#define WM_SLIDER_POSCHANGED (WM_USER + 9426)   // 0x28D2, at release and after keys

class CBitmapSlider : public CStatic {
public:
    CBitmapSlider() {}
    ~CBitmapSlider() override {}

    // nActiveBmp, bTransparent and the colour key are accepted and unused:
    // the slider has no second bitmaps and no transparent drawing.
    BOOL LoadTrackBitmaps(UINT nBmp, UINT nActiveBmp = 0, BOOL bTransparent = FALSE, COLORREF crKey = 0xFF000000,
                          int xKey = 0, int yKey = 0);
    BOOL LoadThumbBitmaps(UINT nBmp, UINT nActiveBmp = 0, BOOL bTransparent = FALSE, COLORREF crKey = 0xFF000000,
                          int xKey = 0, int yKey = 0);

    void SetRangeMin(int nMin, BOOL bRedraw = FALSE);
    void SetRangeMax(int nMax, BOOL bRedraw = FALSE);
    void SetRange(int nMin, int nMax, BOOL bRedraw = FALSE);
    // Clamps to the range; posts nothing.
    void SetPos(int nPos);
    int GetPos() const { return m_nCurPos; }
    void EnableInput(BOOL bEnable = TRUE);

    // Thumb centre pixel of a position, and the position of a centre pixel.
    int PosToPixel(int nPos) const;
    int PixelToPos(int x) const;

protected:
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnPaint();
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    UINT OnGetDlgCode();
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnKillFocus(CWnd* pNewWnd);
    void OnSetFocus(CWnd* pOldWnd);
    void OnDestroy();

    // Whole client area, with erase (which draws nothing).
    void Redraw() { InvalidateRect(nullptr, TRUE); }
    void Notify(UINT message);
    // The drag step: moves the thumb centre to the pointer, clamped.
    void DragTo(CPoint point);

    int m_nRangeMax = 100;
    int m_nRangeMin = 0;
    int m_nCurPos = 0;
    int m_nPageStep = 20;
    CRect m_rcCtrl;
    int m_cxCtrl = 0, m_cyCtrl = 0;
    int m_cxThumb = 0, m_cyThumb = 0;
    int m_nGrabOffset = 0;
    BOOL m_bThumbLoaded = FALSE, m_bTrackLoaded = FALSE;
    BOOL m_bDragging = FALSE;
    BOOL m_bInputEnabled = TRUE;
    CBitmap m_bmpTrack, m_bmpThumb;

    DECLARE_MESSAGE_MAP()
};
