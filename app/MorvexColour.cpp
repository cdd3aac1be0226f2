// The colour sliders of the main window.
#include "MorvexDlg.h"

LRESULT CMorvexDlg::OnSliderPosChanging(WPARAM, LPARAM) { return 0; }

LRESULT CMorvexDlg::OnSliderPosChanged(WPARAM, LPARAM) { return 0; }
