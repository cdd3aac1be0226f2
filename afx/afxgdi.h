// Geometry, GDI objects and device contexts of the class library.
#pragma once
#include <windows.h>
#include <windowsx.h>
// windowsx.h macros that collide with class-library member names.
#undef SubclassWindow
#undef GetWindowFont

// Derives from SIZE so it can be passed wherever a SIZE is expected.
class CSize : public SIZE {
public:
    CSize() { cx = cy = 0; }
    CSize(int x, int y) { cx = x; cy = y; }
    CSize(SIZE s) { cx = s.cx; cy = s.cy; }
    bool operator==(SIZE s) const { return cx == s.cx && cy == s.cy; }
    bool operator!=(SIZE s) const { return !(*this == s); }
};

class CPoint : public POINT {
public:
    CPoint() { x = y = 0; }
    CPoint(int px, int py) { x = px; y = py; }
    CPoint(POINT p) { x = p.x; y = p.y; }
    // Coordinates packed in a message's LPARAM are signed.
    explicit CPoint(LPARAM lp) { x = GET_X_LPARAM(lp); y = GET_Y_LPARAM(lp); }
    // Lets a CPoint be handed straight to API calls that take a POINT pointer.
    operator LPPOINT() { return this; }
    bool operator==(POINT p) const { return x == p.x && y == p.y; }
    bool operator!=(POINT p) const { return !(*this == p); }
    void Offset(int dx, int dy) { x += dx; y += dy; }
};

class CRect : public RECT {
public:
    CRect() { left = top = right = bottom = 0; }
    CRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    // Copies all four fields at once through the RECT base.
    CRect(const RECT& r) { *(RECT*)this = r; }
    // r is dereferenced, so it must not be null.
    CRect(const RECT* r) { *(RECT*)this = *r; }
    // right and bottom are the origin plus the extent: point (10,20) with size (30,40) gives
    // (10,20,40,60).
    CRect(POINT p, SIZE s) { left = p.x; top = p.y; right = p.x + s.cx; bottom = p.y + s.cy; }
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }
    // The result is negative for an unnormalised rectangle; left 50 with right 10 gives -40.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // Integer division truncates, so (0,0,5,5) has its centre at (2,2).
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
    // TRUE when the width or the height is not positive.
    BOOL IsRectEmpty() const { return ::IsRectEmpty(this); }
    // The left and top edges count as inside; the right and bottom edges do not.
    BOOL PtInRect(POINT p) const { return ::PtInRect(this, p); }
    void SetRect(int l, int t, int r, int b) { ::SetRect(this, l, t, r, b); }
    void OffsetRect(int dx, int dy) { ::OffsetRect(this, dx, dy); }
    void InflateRect(int dx, int dy) { ::InflateRect(this, dx, dy); }
    // Moves each side inward: DeflateRect(2,3) turns (0,0,10,10) into (2,3,8,7).
    void DeflateRect(int dx, int dy) { ::InflateRect(this, -dx, -dy); }
    bool operator==(const RECT& r) const { return ::EqualRect(this, &r) != 0; }
    bool operator!=(const RECT& r) const { return !(*this == r); }
};

// A GDI object wrapper. Objects from FromHandle are temporary, shared per
// handle and never delete the handle; they are freed after the message in
// whose handling they were made (see AfxLockTempMaps), so keep none.
class CGdiObject {
public:
    // Null means no object is held.
    HGDIOBJ m_hObject = nullptr;

    CGdiObject() {}
    // Deletes whatever handle is still attached, so a borrowed handle must be detached first.
    virtual ~CGdiObject() { DeleteObject(); }
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    static CGdiObject* FromHandle(HGDIOBJ h);
    // Frees the temporary objects of every GDI object type.
    static void DeleteTempMap();
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    operator HGDIOBJ() const { return m_hObject; }
    // A null handle is refused and the current one kept; a non-null handle simply replaces
    // m_hObject.
    BOOL Attach(HGDIOBJ h) { if (!h) return FALSE; m_hObject = h; return TRUE; }
    HGDIOBJ Detach() { HGDIOBJ h = m_hObject; m_hObject = nullptr; return h; }
    BOOL DeleteObject() {
        if (!m_hObject) return FALSE;
        // Detach clears the member before deletion, so a later call or the destructor returns
        // FALSE instead of deleting again.
        return ::DeleteObject(Detach());
    }
    // Copies up to n bytes describing the object into p and returns the byte count, 0 on failure.
    int GetObject(int n, void* p) const { return ::GetObjectW(m_hObject, n, p); }
};

class CBitmap : public CGdiObject {
public:
    static CBitmap* FromHandle(HBITMAP h);
    operator HBITMAP() const { return (HBITMAP)m_hObject; }
    // From the program's resources.
    BOOL LoadBitmap(UINT id);
    BOOL LoadBitmap(LPCWSTR name);
    BOOL CreateCompatibleBitmap(class CDC* dc, int w, int h);
    // Null bits leave the pixels uninitialised; the result is FALSE when creation fails.
    BOOL CreateBitmap(int w, int h, UINT planes, UINT bpp, const void* bits) {
        return Attach(::CreateBitmap(w, h, planes, bpp, bits));
    }
    // Fills in the bitmap's width, height, bit depth and row size.
    int GetBitmap(BITMAP* bm) const { return GetObject(sizeof(BITMAP), bm); }
};

class CBrush : public CGdiObject {
public:
    CBrush() {}
    // The constructor does not report failure; check GetSafeHandle afterwards.
    explicit CBrush(COLORREF c) { CreateSolidBrush(c); }
    static CBrush* FromHandle(HBRUSH h);
    operator HBRUSH() const { return (HBRUSH)m_hObject; }
    BOOL CreateSolidBrush(COLORREF c) { return Attach(::CreateSolidBrush(c)); }
    // The brush keeps its own copy of the pattern; the bitmap may go.
    BOOL CreatePatternBrush(CBitmap* bmp) { return Attach(::CreatePatternBrush((HBITMAP)bmp->GetSafeHandle())); }
};

class CFont : public CGdiObject {
public:
    static CFont* FromHandle(HFONT h);
    operator HFONT() const { return (HFONT)m_hObject; }
    BOOL CreateFontIndirect(const LOGFONTW* lf) { return Attach(::CreateFontIndirectW(lf)); }
    // Size in tenths of a point.
    BOOL CreatePointFont(int pointSize10, LPCWSTR face, class CDC* dc = nullptr);
};

class CPen : public CGdiObject {
public:
    CPen() {}
    // As with CBrush, a failed creation shows only as a null handle.
    CPen(int style, int width, COLORREF c) { CreatePen(style, width, c); }
    operator HPEN() const { return (HPEN)m_hObject; }
    BOOL CreatePen(int style, int width, COLORREF c) { return Attach(::CreatePen(style, width, c)); }
};

// A device context. The destructor deletes the DC the object holds, so a
// borrowed DC must be detached first (CPaintDC and FromHandle wrappers do).
class CDC {
public:
    // Output goes to m_hDC and attribute queries (colours, mapping, device caps) go to
    // m_hAttribDC. Attach and Detach keep the two equal.
    HDC m_hDC = nullptr;
    HDC m_hAttribDC = nullptr;
    // Read only by IsPrinting and FALSE unless it is set.
    BOOL m_bPrinting = FALSE;

    CDC() {}
    virtual ~CDC() { if (m_hDC) ::DeleteDC(Detach()); }
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // Temporary, like the GDI objects' FromHandle.
    static CDC* FromHandle(HDC h);
    static void DeleteTempMap();
    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const { return m_hDC; }
    BOOL Attach(HDC h) { if (!h) return FALSE; m_hDC = m_hAttribDC = h; return TRUE; }
    HDC Detach() { HDC h = m_hDC; m_hDC = m_hAttribDC = nullptr; return h; }
    BOOL IsPrinting() const { return m_bPrinting; }

    // A null dc makes a memory DC compatible with the screen.
    BOOL CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr)); }
    BOOL DeleteDC() {
        if (!m_hDC) return FALSE;
        return ::DeleteDC(Detach());
    }

    // Each SelectObject returns the previously selected object as a temporary wrapper, valid only
    // until the temporary maps are freed, or null if the selection failed.
    CGdiObject* SelectObject(CGdiObject* o) { return CGdiObject::FromHandle(::SelectObject(m_hDC, o->m_hObject)); }
    CBitmap* SelectObject(CBitmap* o) { return CBitmap::FromHandle((HBITMAP)::SelectObject(m_hDC, o->m_hObject)); }
    CBrush* SelectObject(CBrush* o) { return CBrush::FromHandle((HBRUSH)::SelectObject(m_hDC, o->m_hObject)); }
    CFont* SelectObject(CFont* o) { return CFont::FromHandle((HFONT)::SelectObject(m_hDC, o->m_hObject)); }
    // There is no CPen::FromHandle, so the old pen comes back as a plain CGdiObject.
    CGdiObject* SelectObject(CPen* o) { return CGdiObject::FromHandle(::SelectObject(m_hDC, o->m_hObject)); }
    // The temporary wrapper for a stock object is detached when freed, so the stock object is
    // never deleted.
    CGdiObject* SelectStockObject(int i) { return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(i))); }

    int SetStretchBltMode(int m) { return ::SetStretchBltMode(m_hDC, m); }
    BOOL BitBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, DWORD rop) {
        // A null source is passed on as a null HDC, which suits raster operations that do not read
        // a source.
        return ::BitBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, xs, ys, rop);
    }
    BOOL StretchBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, int ws, int hs, DWORD rop) {
        return ::StretchBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, xs, ys, ws, hs, rop);
    }
    void FillRect(LPCRECT r, CBrush* b) { ::FillRect(m_hDC, r, (HBRUSH)b->GetSafeHandle()); }
    // Leaves the background colour set to c.
    void FillSolidRect(LPCRECT r, COLORREF c) {
        ::SetBkColor(m_hDC, c);
        ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, r, nullptr, 0, nullptr);
    }
    // Converts to a rectangle: (5,5,10,20) fills (5,5,15,25). The fill is an opaque ExtTextOut
    // with no text, painted in the background colour.
    void FillSolidRect(int x, int y, int w, int h, COLORREF c) {
        RECT r = {x, y, x + w, y + h};
        FillSolidRect(&r, c);
    }
    // Getters read m_hAttribDC and setters write m_hDC; after Attach both are the same handle.
    COLORREF GetBkColor() const { return ::GetBkColor(m_hAttribDC); }
    COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
    int SetBkMode(int m) { return ::SetBkMode(m_hDC, m); }
    COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
    int GetClipBox(LPRECT r) const { return ::GetClipBox(m_hDC, r); }
    // A RECT is laid out as two POINTs, so converting two points transforms both corners.
    void LPtoDP(LPRECT r) const { ::LPtoDP(m_hAttribDC, (LPPOINT)r, 2); }
    void DPtoLP(LPRECT r) const { ::DPtoLP(m_hAttribDC, (LPPOINT)r, 2); }
    void LPtoDP(LPPOINT p, int n = 1) const { ::LPtoDP(m_hAttribDC, p, n); }
    void DPtoLP(LPPOINT p, int n = 1) const { ::DPtoLP(m_hAttribDC, p, n); }
    int GetMapMode() const { return ::GetMapMode(m_hAttribDC); }
    int SetMapMode(int m) { return ::SetMapMode(m_hDC, m); }
    CSize GetWindowExt() const { SIZE s; ::GetWindowExtEx(m_hAttribDC, &s); return s; }
    // Returns the previous extent, or zeros if the call fails; SetViewportExt and SetWindowOrg
    // work the same way.
    CSize SetWindowExt(SIZE s) { SIZE o = {}; ::SetWindowExtEx(m_hDC, s.cx, s.cy, &o); return o; }
    CSize GetViewportExt() const { SIZE s; ::GetViewportExtEx(m_hAttribDC, &s); return s; }
    CSize SetViewportExt(SIZE s) { SIZE o = {}; ::SetViewportExtEx(m_hDC, s.cx, s.cy, &o); return o; }
    CPoint SetWindowOrg(int x, int y) { POINT o = {}; ::SetWindowOrgEx(m_hDC, x, y, &o); return o; }
    CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
    CPoint GetWindowOrg() const { POINT o; ::GetWindowOrgEx(m_hAttribDC, &o); return o; }
    // Returns CLR_INVALID for a point outside the clipping region.
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    COLORREF GetPixel(POINT p) const { return ::GetPixel(m_hDC, p.x, p.y); }
    COLORREF SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
    BOOL DrawIcon(int x, int y, HICON i) { return ::DrawIcon(m_hDC, x, y, i); }
    // n is a character count, so no terminator is needed.
    BOOL TextOut(int x, int y, LPCWSTR s, int n) { return ::TextOutW(m_hDC, x, y, s, n); }
    // An n of -1 means the string is null-terminated. The return value is the height of the drawn
    // text.
    int DrawText(LPCWSTR s, int n, LPRECT r, UINT f) { return ::DrawTextW(m_hDC, s, n, r, f); }
    // Outlines with the current pen and fills with the current brush.
    BOOL Rectangle(LPCRECT r) { return ::Rectangle(m_hDC, r->left, r->top, r->right, r->bottom); }
    void FrameRect(LPCRECT r, CBrush* b) { ::FrameRect(m_hDC, r, (HBRUSH)b->GetSafeHandle()); }
    int GetDeviceCaps(int i) const { return ::GetDeviceCaps(m_hAttribDC, i); }
};

class CWnd;

// BeginPaint in the constructor, EndPaint in the destructor.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;
    // Filled by BeginPaint; rcPaint holds the area to repaint.
    PAINTSTRUCT m_ps;

protected:
    // EndPaint must be given the same window that BeginPaint was given.
    HWND m_hWnd;
};

// GetDC in the constructor, ReleaseDC in the destructor.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override;

protected:
    // A null value means the screen DC, which ReleaseDC gets back with a null window.
    HWND m_hWnd;
};
