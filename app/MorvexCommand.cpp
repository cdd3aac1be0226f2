// Command dispatch of the main window and the selection frame of its target.
#include "MorvexDlg.h"

BOOL CMorvexDlg::OnCommand(WPARAM wParam, LPARAM lParam) { return CDialogEx::OnCommand(wParam, lParam); }

void CMorvexDlg::DrawSelectionFrame(CWnd*, int, int, int, int) {}
