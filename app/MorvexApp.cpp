#include "MorvexApp.h"

#include "MorvexDlg.h"
#include "afxdialogex.h"

BEGIN_MESSAGE_MAP(CMorvexApp, CWinApp)
ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

CMorvexApp theApp;

CMorvexApp::CMorvexApp() { m_dwRestartManagerSupportFlags = AFX_RESTART_MANAGER_SUPPORT_RESTART; }

namespace {

// Shows the first instance's window again: restored, raised, flashed once.
void BringForward(HWND first) {
    WINDOWPLACEMENT wp = {};
    wp.length = sizeof wp;
    ::GetWindowPlacement(first, &wp);
    wp.showCmd = SW_SHOWNORMAL;
    ::SetWindowPlacement(first, &wp);
    ::SetWindowPos(first, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::FlashWindow(first, TRUE);
}

}  // namespace

BOOL CMorvexApp::InitInstance() {
    INITCOMMONCONTROLSEX icc = {};
    icc.dwSize = sizeof icc;
    icc.dwICC = ICC_WIN95_CLASSES;
    InitCommonControlsEx(&icc);

    CWinApp::InitInstance();
    AfxEnableControlContainer();

    // The mutex only marks that an instance runs; it is never waited on.
    HANDLE mutex = ::CreateMutexW(nullptr, FALSE, L"Morvex");
    if (!mutex) return FALSE;
    if (::GetLastError() == ERROR_ALREADY_EXISTS) {
        if (HWND first = ::FindWindowW(L"MORVEX", nullptr)) BringForward(first);
        ::CloseHandle(mutex);
        return FALSE;
    }

    CShellManager* shellManager = new CShellManager;
    CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CMFCVisualManagerWindows));
    SetRegistryKey(L"应用程序向导生成的本地应用程序");

    // Template 102 names this class: the system dialog class under our name,
    // so a second instance can find the window.
    WNDCLASSW wc = {};
    if (::GetClassInfoW(AfxGetInstanceHandle(), L"#32770", &wc)) {
        wc.lpszClassName = L"MORVEX";
        AfxRegisterClass(&wc);
    }

    CMorvexDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();

    delete shellManager;
    return FALSE;
}
