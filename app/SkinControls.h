// Skin controls are made at run time from tables: one row per control,
// created by one loop that gives each its bitmaps, rectangle and id.
#pragma once
#include "afxwin.h"

struct SkinControlInfo {
    CWnd* pCtrl;          // a CMPButton or CBitmapSlider member of the owner
    LPCWSTR pszClass;     // the owner's "Button" or slider class string
    LPCWSTR pszText;
    UINT nBmpNormal;
    int x, y;
    int cx, cy;           // filled in from the normal bitmap for buttons
    UINT nBmpHot;
    UINT nBmpExtra;
    DWORD dwExtraStyle;
    DWORD dwReserved1;
    DWORD dwGroup;        // kind of control; nothing reads it
    DWORD dwReserved2;
};

// The control of row i gets the id kFirstSkinControlId + i.
const UINT kFirstSkinControlId = 1500;

// Creates the rows' controls as children of `owner`. Rows whose class equals
// `buttonClass` (case ignored) are skin buttons and take their size from
// their normal bitmap.
void CreateSkinControlsFromTable(CWnd* owner, SkinControlInfo* rows, int count, LPCWSTR buttonClass);
