// The double-buffered drawing context on a memory target whose pixels can
// be read back exactly.
#include <gtest/gtest.h>

#include "MemDCh.h"

namespace {

// Three distinct colours let each pixel's source be told apart: ink drawn through the buffer, the
// back colour a fresh buffer may start with, and paper already on the target.
const COLORREF kInk = RGB(200, 10, 10), kBack = RGB(10, 20, 30), kPaper = RGB(90, 160, 90);

// A 40 x 30 32-bit target filled with kPaper, background colour kBack.
struct Target {
    CDC dc;
    HBITMAP bmp;
    HGDIOBJ old;
    Target() {
        HDC screen = GetDC(nullptr);
        dc.Attach(CreateCompatibleDC(screen));
        BITMAPINFO bi = {};
        // A negative height gives a top-down 32-bit DIB, so GetPixel reads rows in screen order
        // and returns colours without palette rounding.
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 40, -30, 1, 32, BI_RGB};
        void* bits = nullptr;
        bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        ReleaseDC(nullptr, screen);
        // The original bitmap is kept so the destructor can select it back before deleting the
        // DIB, since GDI will not delete a bitmap still selected into a context.
        old = SelectObject(dc, bmp);
        dc.FillSolidRect(0, 0, 40, 30, kPaper);
        // Per the first test, this is the colour a buffer made without a background copy starts
        // with.
        dc.SetBkColor(kBack);
    }
    ~Target() {
        SelectObject(dc, old);
        DeleteObject(bmp);
    }
    COLORREF At(int x, int y) { return GetPixel(dc, x, y); }
    // Half-open like CRect: CRect(5, 4, 25, 14) counts 20 x 10 = 200 pixels.
    int Count(COLORREF c, const RECT& r) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += At(x, y) == c;
        return n;
    }
};

TEST(MemDC, WithoutBackgroundCopyStartsInTargetBackColour) {
    Target t;
    CRect area(5, 4, 25, 14);
    { CMemDCh mem(&t.dc, &area, FALSE); }
    EXPECT_EQ(t.Count(kBack, area), area.Width() * area.Height());
    EXPECT_EQ(t.Count(kPaper, CRect(0, 0, 40, 30)), 40 * 30 - area.Width() * area.Height());
}

TEST(MemDC, WithBackgroundCopyLeavesTargetUnchanged) {
    Target t;
    t.dc.SetPixel(6, 5, kInk);
    CRect area(5, 4, 25, 14);
    { CMemDCh mem(&t.dc, &area, TRUE); }
    EXPECT_EQ(t.At(6, 5), kInk);
    EXPECT_EQ(t.Count(kPaper, CRect(0, 0, 40, 30)), 40 * 30 - 1);
}

TEST(MemDC, DrawingLandsAtTheTargetsCoordinatesOnlyAtTheEnd) {
    Target t;
    CRect area(5, 4, 25, 14);
    {
        CMemDCh mem(&t.dc, &area, FALSE);
        mem.SetPixel(area.left, area.top, kInk);
        // Covers x 20 to 24 and y 10 to 13, so it ends on the area's last pixel (24, 13); (25, 14)
        // must stay paper.
        mem.FillSolidRect(20, 10, 5, 4, kInk);  // the area's bottom-right corner
        mem.FillSolidRect(0, 0, 3, 3, kInk);    // outside the area: lost
        EXPECT_EQ(GetPixel(mem, area.left, area.top), kInk);
        EXPECT_EQ(t.At(area.left, area.top), kPaper) << "nothing reaches the target before the end";
    }
    EXPECT_EQ(t.At(5, 4), kInk);
    EXPECT_EQ(t.At(24, 13), kInk);
    EXPECT_EQ(t.At(25, 14), kPaper);
    EXPECT_EQ(t.At(1, 1), kPaper);
    // Never drawn, so it keeps the buffer's starting colour.
    EXPECT_EQ(t.At(6, 5), kBack);
}

// Two logical units to a pixel and the origin moved to (10, 6): the area
// (4, 2)-(24, 18) is the device rectangle (12, 7)-(22, 15). Without the
// extents or the window origin on the buffer, drawing near the area's
// bottom-right corner would fall outside the 10 x 8 buffer.
TEST(MemDC, ScaledTargetWithMovedOrigin) {
    Target t;
    SetMapMode(t.dc, MM_ANISOTROPIC);
    SetWindowExtEx(t.dc, 2, 2, nullptr);
    SetViewportExtEx(t.dc, 1, 1, nullptr);
    SetViewportOrgEx(t.dc, 10, 6, nullptr);
    CRect area(4, 2, 24, 18);
    {
        CMemDCh mem(&t.dc, &area, FALSE);
        // Two logical units are one device pixel: (4, 2) maps to (4 / 2 + 10, 2 / 2 + 6) = (12,
        // 7), and (22, 16) maps to (21, 14).
        mem.FillSolidRect(4, 2, 2, 2, kInk);    // the area's top-left pixel
        mem.FillSolidRect(22, 16, 2, 2, kInk);  // its bottom-right pixel
    }
    // Back to one unit per pixel at the origin, so At reads device pixels.
    SetMapMode(t.dc, MM_TEXT);
    SetViewportOrgEx(t.dc, 0, 0, nullptr);
    CRect device(12, 7, 22, 15);
    EXPECT_EQ(t.At(12, 7), kInk);
    EXPECT_EQ(t.At(21, 14), kInk);
    EXPECT_EQ(t.Count(kBack, device), device.Width() * device.Height() - 2);
    EXPECT_EQ(t.Count(kPaper, CRect(0, 0, 40, 30)), 40 * 30 - device.Width() * device.Height());
}

TEST(MemDC, NoAreaMeansTheClipBox) {
    Target t;
    HRGN clip = CreateRectRgn(10, 8, 30, 20);
    SelectClipRgn(t.dc, clip);
    // Selecting a clip region copies it, so the handle can go at once; the clip box is 20 x 12 =
    // 240 pixels.
    DeleteObject(clip);
    {
        CMemDCh mem(&t.dc, nullptr, FALSE);
        mem.SetPixel(10, 8, kInk);
    }
    SelectClipRgn(t.dc, nullptr);
    EXPECT_EQ(t.At(10, 8), kInk);
    EXPECT_EQ(t.Count(kBack, CRect(10, 8, 30, 20)), 20 * 12 - 1);
    EXPECT_EQ(t.Count(kPaper, CRect(0, 0, 40, 30)), 40 * 30 - 20 * 12);
}

TEST(MemDC, FreesWhatItMade) {
    Target t;
    CRect area(0, 0, 16, 16);
    HDC memDC;
    HBITMAP buffer;
    {
        CMemDCh mem(&t.dc, &area, FALSE);
        // Taken inside the scope so the handles can be checked after the destructor; GetObjectType
        // gives 0 for a freed handle.
        memDC = mem.m_hDC;
        buffer = (HBITMAP)GetCurrentObject(mem, OBJ_BITMAP);
        ASSERT_NE(memDC, t.dc.m_hDC);
        ASSERT_EQ(GetObjectType(buffer), (DWORD)OBJ_BITMAP);
    }
    EXPECT_EQ(GetObjectType(memDC), 0u);
    EXPECT_EQ(GetObjectType(buffer), 0u);
    EXPECT_EQ(GetObjectType(t.dc.m_hDC), (DWORD)OBJ_MEMDC);
}

TEST(MemDC, PrintingTargetIsDrawnDirectly) {
    Target t;
    // A printing target makes the object draw straight onto the target instead of into a buffer.
    t.dc.m_bPrinting = TRUE;
    CRect area(2, 2, 12, 12);
    {
        CMemDCh mem(&t.dc, &area, FALSE);
        EXPECT_EQ(mem.m_hDC, t.dc.m_hDC);
        EXPECT_TRUE(mem.IsPrinting());
        mem.SetPixel(3, 3, kInk);
        EXPECT_EQ(t.At(3, 3), kInk) << "drawn straight into the target";
        // Even unbuffered, the area is first filled with the back colour.
        EXPECT_EQ(t.At(4, 4), kBack) << "start content on the target too";
    }
    // The target's context survives the object.
    EXPECT_EQ(GetObjectType(t.dc.m_hDC), (DWORD)OBJ_MEMDC);
    t.dc.SetPixel(30, 20, kInk);
    EXPECT_EQ(t.At(30, 20), kInk);
}

}  // namespace
