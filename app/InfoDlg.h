// The information dialog: the program's version and the online version
// check, which offers the upgrade when the update server has a higher number.
#pragma once
#include "afxdialogex.h"
#include "MPButton.h"
#include "resource.h"

// Addresses of the version file and of the download page. A file
// "update.ini" beside the program can name others (section "Update", keys
// "VersionFile" and "DownloadPage"); it is read when the dialog opens.
extern const wchar_t kVersionFileUrl[];
extern const wchar_t kDownloadPageUrl[];
extern const wchar_t kUpdateIniName[];

// This program's version number (2.1).
const int kProgramVersion = 21;
// What a failed check counts as: lower than any version of ours.
const int kNoServerVersion = 10;

class CINFODlg : public CDialogEx {
    DECLARE_DYNAMIC(CINFODlg)

public:
    explicit CINFODlg(CWnd* pParent = nullptr);
    ~CINFODlg() override;

    enum { IDD = IDD_INFO_DIALOG };

    // Sets the text of a static that draws it transparently and has its
    // parent repaint the background under it.
    static void SetTransparentText(CWnd* pCtrl, LPCWSTR text);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    void CreateSkinButtons();
    void CheckVersion();

    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    LRESULT OnNcHitTest(CPoint point);
    BOOL OnHelpInfo(HELPINFO* pHelpInfo);

    DECLARE_MESSAGE_MAP()

    LPCWSTR m_pszButtonClass;
    CBrush m_brushBack;
    CFont m_fontStatus;  // made at the first colour request of the status text
    CMPButton m_btnCheck;
    CMPButton m_btnOK;
    CString m_strVersionUrl;
    CString m_strPageUrl;
};

// The server's version number from the version file at `url`, fetched into
// a temporary file of our own that is deleted again; kNoServerVersion when
// `url` is not a web address (IsWebAddress: nothing is fetched then), the
// download fails or the file holds no decimal number under
// [Version] Version.
int FetchServerVersion(LPCWSTR url);
// TRUE for an http:// or https:// address with nothing in it that could
// end the address on a command line.
BOOL IsWebAddress(LPCWSTR url);
