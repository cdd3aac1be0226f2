// A drawing context that buffers one paint off-screen and copies it to the
// target in one blit when it goes out of scope. Printing targets are drawn
// into directly.
#pragma once
#include "afxwin.h"

class CMemDCh : public CDC {
public:
    CMemDCh(CDC* pDC, const CRect* pRect = nullptr, BOOL bCopyBackground = FALSE);
    ~CMemDCh() override;

    CMemDCh* operator->() { return this; }
    operator CMemDCh*() { return this; }

private:
    CBitmap m_bmpBuffer;
    CBitmap* m_pPrevBitmap = nullptr;
    CDC* m_pTargetDC;
    CRect m_rcArea;
    BOOL m_bOffscreen;
};
