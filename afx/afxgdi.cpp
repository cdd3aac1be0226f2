#include "afxgdi.h"

#include <unordered_map>

#include "afxwin.h"

namespace {

// Temporary wrappers: one per handle and type, never freed, never owning.
template <class T, class H>
T* Temporary(H h) {
    if (!h) return nullptr;
    static std::unordered_map<H, T*> temps;
    T*& t = temps[h];
    if (!t) t = new T;
    return t;
}

template <class T>
T* TemporaryGdi(HGDIOBJ h) {
    T* t = Temporary<T>(h);
    if (t) t->m_hObject = h;
    return t;
}

}  // namespace

CGdiObject* CGdiObject::FromHandle(HGDIOBJ h) { return TemporaryGdi<CGdiObject>(h); }
CBitmap* CBitmap::FromHandle(HBITMAP h) { return TemporaryGdi<CBitmap>(h); }
CBrush* CBrush::FromHandle(HBRUSH h) { return TemporaryGdi<CBrush>(h); }
CFont* CFont::FromHandle(HFONT h) { return TemporaryGdi<CFont>(h); }

CDC* CDC::FromHandle(HDC h) {
    CDC* dc = Temporary<CDC>(h);
    if (dc) dc->m_hDC = dc->m_hAttribDC = h;
    return dc;
}

BOOL CBitmap::LoadBitmap(UINT id) { return LoadBitmap(MAKEINTRESOURCEW(id)); }

BOOL CBitmap::LoadBitmap(LPCWSTR name) { return Attach(::LoadBitmapW(AfxGetResourceHandle(), name)); }

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int w, int h) {
    return Attach(::CreateCompatibleBitmap(dc->m_hDC, w, h));
}

BOOL CFont::CreatePointFont(int pointSize10, LPCWSTR face, CDC* dc) {
    HDC screen = dc ? dc->m_hAttribDC : ::GetDC(nullptr);
    LOGFONTW lf = {};
    lf.lfHeight = -MulDiv(GetDeviceCaps(screen, LOGPIXELSY), pointSize10, 720);
    lf.lfCharSet = DEFAULT_CHARSET;
    if (face) lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
    if (!dc) ::ReleaseDC(nullptr, screen);
    return CreateFontIndirect(&lf);
}

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd->m_hWnd) { Attach(::BeginPaint(m_hWnd, &m_ps)); }

CPaintDC::~CPaintDC() {
    ::EndPaint(m_hWnd, &m_ps);
    Detach();
}

CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) { Attach(::GetDC(m_hWnd)); }

CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }
