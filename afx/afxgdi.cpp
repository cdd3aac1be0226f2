/*
 * Backs FromHandle for GDI objects and device contexts with temporary wrappers, and implements the
 * creating calls and the paint and client DC classes. Each wrapper and handle type has one static
 * map. A wrapper is made on the first request for a handle and reused for later requests, and it
 * is detached before deletion so the handle itself survives.
 */
#include "afxgdi.h"

#include <unordered_map>

#include "afxwin.h"

namespace {

// Temporary wrappers: one per handle and type, never owning; freed by
// DeleteTempMap when a message loop of the layer has finished a message.
template <class T, class H>
std::unordered_map<H, T*>& TempMap() {
    static std::unordered_map<H, T*> temps;
    return temps;
}

template <class T, class H>
T* Temporary(H h) {
    if (!h) return nullptr;
    // operator[] inserts a null entry for an unseen handle, which is then filled, so a second call
    // with the same handle returns the same object.
    T*& t = TempMap<T, H>()[h];
    if (!t) t = new T;
    return t;
}

template <class T>
T* TemporaryGdi(HGDIOBJ h) {
    T* t = Temporary<T, HGDIOBJ>(h);
    if (t) t->m_hObject = h;
    return t;
}

template <class T, class H>
void FreeTemporaries() {
    auto& temps = TempMap<T, H>();
    for (auto& e : temps) {
        e.second->Detach();  // the handle is not the wrapper's to delete
        delete e.second;
    }
    temps.clear();
}

}  // namespace

void CGdiObject::DeleteTempMap() {
    FreeTemporaries<CGdiObject, HGDIOBJ>();
    FreeTemporaries<CBitmap, HGDIOBJ>();
    FreeTemporaries<CBrush, HGDIOBJ>();
    FreeTemporaries<CFont, HGDIOBJ>();
}

void CDC::DeleteTempMap() { FreeTemporaries<CDC, HDC>(); }

CGdiObject* CGdiObject::FromHandle(HGDIOBJ h) { return TemporaryGdi<CGdiObject>(h); }
CBitmap* CBitmap::FromHandle(HBITMAP h) { return TemporaryGdi<CBitmap>(h); }
CBrush* CBrush::FromHandle(HBRUSH h) { return TemporaryGdi<CBrush>(h); }
CFont* CFont::FromHandle(HFONT h) { return TemporaryGdi<CFont>(h); }

CDC* CDC::FromHandle(HDC h) {
    CDC* dc = Temporary<CDC>(h);
    // The output DC and the attribute DC both point at the borrowed handle.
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
    // A negative lfHeight requests a character height. For example, at 96 dpi a size of 120 (12
    // pt) gives -MulDiv(96, 120, 720) = -16 pixels.
    lf.lfHeight = -MulDiv(GetDeviceCaps(screen, LOGPIXELSY), pointSize10, 720);
    lf.lfCharSet = DEFAULT_CHARSET;
    if (face) lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
    // The screen DC is released only when this function obtained it.
    if (!dc) ::ReleaseDC(nullptr, screen);
    return CreateFontIndirect(&lf);
}

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd->m_hWnd) { Attach(::BeginPaint(m_hWnd, &m_ps)); }

CPaintDC::~CPaintDC() {
    ::EndPaint(m_hWnd, &m_ps);
    // Detaching before the CDC destructor runs stops it from calling DeleteDC on a DC that
    // EndPaint has already ended.
    Detach();
}

CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) { Attach(::GetDC(m_hWnd)); }

// Detach clears m_hDC before the base destructor runs, so the base destructor finds nothing to
// delete.
CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }
