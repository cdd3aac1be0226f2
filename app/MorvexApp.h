// The application object: one instance per session, running the main window
// as a modal dialog.
#pragma once
#include "afxwin.h"

class CMorvexApp : public CWinApp {
public:
    CMorvexApp();

    BOOL InitInstance() override;

    DECLARE_MESSAGE_MAP()
};

extern CMorvexApp theApp;
