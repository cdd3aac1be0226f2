// The About box: a plain dialog on its template, with the standard frame,
// font and OK button, shown from the main window's system menu.
#pragma once
#include "afxdialogex.h"
#include "resource.h"

class CAboutDlg : public CDialogEx {
public:
    CAboutDlg();
    ~CAboutDlg() override;

    enum { IDD = IDD_ABOUTBOX };

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    DECLARE_MESSAGE_MAP()
};
