// Program entry of a program built on the class library.
#include "afxwin.h"

int AfxWinMain(HINSTANCE inst, HINSTANCE, LPWSTR cmdLine, int show) {
    CWinApp* app = AfxGetApp();
    if (!app) return -1;
    app->m_hInstance = inst;
    app->m_lpCmdLine = cmdLine;
    app->m_nCmdShow = show;
    // No main window to run a loop for: the program ends here.
    if (!app->InitInstance()) return app->ExitInstance();
    return app->Run();
}

int WINAPI wWinMain(HINSTANCE inst, HINSTANCE prev, LPWSTR cmdLine, int show) {
    return AfxWinMain(inst, prev, cmdLine, show);
}
