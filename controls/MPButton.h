// Skin button: a subclassed "Button" drawn from bitmap resources.
#pragma once
#include "afxwin.h"

// The three bitmap ids of a skin button; the normal id doubles as its state.
class CMPWndBmp {
public:
    CMPWndBmp() {}
    virtual ~CMPWndBmp() {}

    void SetBitmaps(int nNormal, int nHot, int nExtra);
    // NULL pointers are skipped.
    void GetBitmaps(int* pNormal, int* pHot, int* pExtra) const;

protected:
    int m_nBmpNormal = 0;
    int m_nBmpHot = 0;
    int m_nBmpExtra = 0;  // stored, never drawn
};

class CMPButton : public CButton, public CMPWndBmp {
    DECLARE_DYNAMIC(CMPButton)

public:
    enum { TIMER_HOVER = 3 };
    static const UINT kHoverPeriodMs = 200;
    // A press held this long or longer is no click.
    static const DWORD kClickLimitMs = 2000;

    CMPButton() {}
    ~CMPButton() override {}

    // Stores the ids and, once the window exists, redraws with them.
    void SetBitmaps(int nNormal, int nHot, int nExtra);

    // Whether a release at dwUpTick after the press at dwDownTick is a
    // click: their distance, taken modulo 2^32 and read as signed (so it
    // survives the tick count's wrap), is under the limit.
    static bool IsClick(DWORD dwDownTick, DWORD dwUpTick);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    int OnCreate(LPCREATESTRUCT cs);
    void OnPaint();
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnTimer(UINT_PTR nIDEvent);
    BOOL OnEraseBkgnd(CDC* pDC);

    DWORD m_dwDownTick = 0;
    BOOL m_bHover = FALSE;
    BOOL m_bPressed = FALSE;
    HFONT m_hFont = nullptr;
    // A press (or the second press of a double click) reached this button
    // and its release has not come yet.
    BOOL m_bDownSeen = FALSE;

    DECLARE_MESSAGE_MAP()
};
