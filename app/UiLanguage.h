// The UI language lives in the main window's Chinese button: its normal
// bitmap is 195 while Chinese is active.
#pragma once
#include "afxwin.h"

const int kChineseActiveBitmap = 195;

// TRUE when `owner` is the main window and its Chinese button shows Chinese
// as active; FALSE (English) in every other case.
BOOL OwnerShowsChinese(CWnd* owner);

// The full path of this program's file, however long it is.
CString ProgramPath();
// The folder of this program, without a trailing backslash.
CString ProgramDir();
