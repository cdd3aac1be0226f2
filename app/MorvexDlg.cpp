/*
 * Builds and starts the main window. The constructor loads the icon, and OnInitDialog adds the
 * About item to the system menu, makes the background pattern brush that OnCtlColor returns for
 * the window, and sizes and centres the window at 800 by 540. It then runs the vendor setup when
 * the HAL is missing, brings up the HAL, starts the background program and creates the skin
 * controls. Last, it places and hides the static fields, creates the tooltips and replays the
 * saved effect.
 */
#include "MorvexDlg.h"

#include "MainLayout.h"
#include "MorvexApp.h"
#include "SelectionState.h"
#include "VendorSetup.h"
#include "afxfile.h"

namespace {

// The same value as kAboutCommand, which OnSysCommand compares after masking the low four bits; a
// system-menu id must keep those bits clear, and 0x10 does.
const UINT IDM_ABOUTBOX = 0x10;

struct Placement {
    int id, x, y, cx, cy;
};

// Value texts, colour preview and bar field in the skinned layout.
const Placement kStaticPlaces[] = {
    {IDC_TEXT_RED, 747, 362, 33, 15},  {IDC_TEXT_GREEN, 747, 399, 33, 15}, {IDC_TEXT_BLUE, 747, 439, 33, 15},
    {IDC_PREVIEW, 586, 273, 58, 56}, {IDC_BAR, kBarX, kBarY, kBarCx, kBarCy},
};

}  // namespace

BEGIN_MESSAGE_MAP(CMorvexDlg, CDialogEx)
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_BN_CLICKED(IDC_BUTTON1, &CMorvexDlg::OnBnClickedApply)
ON_WM_CTLCOLOR()
ON_WM_NCHITTEST()
ON_MESSAGE(WM_SLIDER_POSCHANGING, &CMorvexDlg::OnSliderPosChanging)
ON_MESSAGE(WM_SLIDER_POSCHANGED, &CMorvexDlg::OnSliderPosChanged)
ON_STN_CLICKED(IDC_BAR, &CMorvexDlg::OnStnClickedBar)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

CMorvexDlg::CMorvexDlg(CWnd* pParent)
    : CDialogEx(IDD_MORVEX_DIALOG, pParent),
      m_pszButtonClass(L"Button"),
      m_pszStaticClass(L"static"),
      m_pszSliderClass(L"msctls_trackbar32") {
    m_hIcon = theApp.LoadIcon(IDR_MAINFRAME);
}

CMorvexDlg::~CMorvexDlg() {}

void CMorvexDlg::DoDataExchange(CDataExchange* pDX) {
    CDialogEx::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_COMBO1, m_combo);
}

BOOL CMorvexDlg::OnInitDialog() {
    CDialogEx::OnInitDialog();

    if (CMenu* sysMenu = GetSystemMenu(FALSE)) {
        CString about;
        about.LoadString(IDS_ABOUTBOX);
        if (!about.IsEmpty()) {
            sysMenu->AppendMenu(MF_SEPARATOR);
            sysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, about);
        }
    }

    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    ModifyStyle(0, WS_MINIMIZEBOX | WS_SYSMENU);

    if (CWnd* wheel = GetDlgItem(IDC_WHEEL)) wheel->SetWindowPos(nullptr, 584, 45, 173, 171, 0);

    CBitmap background;
    background.LoadBitmap(IDB_BACKGROUND);
    m_brushBack.CreatePatternBrush(&background);
    background.DeleteObject();

    MoveWindow(0, 0, 800, 540, TRUE);
    CenterWindow();

    SetupCopy setup;
    if (!IsHalInstalled()) {
        try {
            RunVendorSetup(&setup);
        } catch (CException* e) {
            e->ReportError();
            e->Delete();
        }
    }
    // Also when the library was there: an installer started by someone else
    // may still be busy.
    WaitForSetupWindow();
    // Not left behind: a start that never completes the install would add
    // another copy each time.
    RemoveSetupCopy(&setup);

    InitHal();
    // With g_bHalReady 0, OnCommand handles only language and window buttons, and
    // PreTranslateMessage relays no tooltip events.
    if (!m_pHal || g_nDeviceCount == 0) g_bHalReady = 0;

    StartServiceProcess();

    CreateSkinControls();

    // The trailing space matches the format of ComponentText and the slider handler.
    SetDlgItemText(IDC_TEXT_RED, L"255 ");
    SetDlgItemText(IDC_TEXT_GREEN, L"255 ");
    SetDlgItemText(IDC_TEXT_BLUE, L"255 ");

    for (const Placement& p : kStaticPlaces)
        if (CWnd* w = GetDlgItem(p.id)) w->SetWindowPos(nullptr, p.x, p.y, p.cx, p.cy, 0);
    // With any other LED count, the LED fields keep their template positions.
    if (g_nLedCount == 8) {
        for (int i = 0; i < 8; ++i)
            if (CWnd* w = GetDlgItem(IDC_LED1 + i)) w->SetWindowPos(nullptr, kLed8X[i], kLedY, kLedCx, kLedCy, 0);
    } else if (g_nLedCount == 5) {
        for (int i = 0; i < 5; ++i)
            if (CWnd* w = GetDlgItem(IDC_LED1 + i)) w->SetWindowPos(nullptr, kLed5X[i], kLedY, kLedCx, kLedCy, 0);
    }

    // Every field starts hidden; effect, field and Default clicks show them later.
    if (CWnd* bar = GetDlgItem(IDC_BAR)) bar->ShowWindow(SW_HIDE);
    for (int id = IDC_LED1; id <= IDC_LED8; ++id)
        if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);

    m_toolTip.Create(this, 0);
    // Must follow Create, since SetEffectToolTips returns early without a tooltip window; the
    // tooltips start with the Chinese texts.
    SetEffectToolTips(1);

    RestoreEffect();
    return TRUE;
}
