/*
 * Buffers one paint for a target DC. On screens it draws into a compatible bitmap covering the
 * area and copies it back in the destructor. On printers it borrows the target's handles and draws
 * straight through. The target DC must outlive this object, because the destructor draws on it.
 */
#include "MemDCh.h"

CMemDCh::CMemDCh(CDC* pDC, const CRect* pRect, BOOL bCopyBackground)
    : m_pTargetDC(pDC), m_bOffscreen(!pDC->IsPrinting()) {
    if (pRect) m_rcArea = *pRect;
    else pDC->GetClipBox(&m_rcArea);

    if (m_bOffscreen) {
        CreateCompatibleDC(pDC);
        // The bitmap is sized in device units, then the area goes back to logical units so the
        // window origin and both blits use the caller's coordinates.
        pDC->LPtoDP(&m_rcArea);
        m_bmpBuffer.CreateCompatibleBitmap(pDC, m_rcArea.Width(), m_rcArea.Height());
        m_pPrevBitmap = SelectObject(&m_bmpBuffer);
        SetMapMode(pDC->GetMapMode());
        SetWindowExt(pDC->GetWindowExt());
        SetViewportExt(pDC->GetViewportExt());
        pDC->DPtoLP(&m_rcArea);
        SetWindowOrg(m_rcArea.left, m_rcArea.top);
    } else {
        m_bPrinting = pDC->m_bPrinting;
        m_hDC = pDC->m_hDC;
        m_hAttribDC = pDC->m_hAttribDC;
    }

    if (bCopyBackground)
        BitBlt(m_rcArea.left, m_rcArea.top, m_rcArea.Width(), m_rcArea.Height(), pDC, m_rcArea.left, m_rcArea.top,
               SRCCOPY);
    else
        FillSolidRect(&m_rcArea, pDC->GetBkColor());
}

CMemDCh::~CMemDCh() {
    if (m_bOffscreen) {
        m_pTargetDC->BitBlt(m_rcArea.left, m_rcArea.top, m_rcArea.Width(), m_rcArea.Height(), this, m_rcArea.left,
                            m_rcArea.top, SRCCOPY);
        if (m_pPrevBitmap) SelectObject(m_pPrevBitmap);
    } else {
        // Borrowed from the target: the base must not delete them.
        m_hDC = m_hAttribDC = nullptr;
    }
    m_bmpBuffer.DeleteObject();
}
