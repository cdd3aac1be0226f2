// The settings dialog: autostart of the program at logon, kept only as the
// value "Prismel" under the machine's Run key.
#pragma once
#include "afxdialogex.h"
#include "MPButton.h"
#include "resource.h"

// 1 while the settings dialog shows Chinese, 0 for English; chooses its
// button table (any other value: no buttons).
extern int g_nSetDlgLanguage;

extern const wchar_t kRunKey[];
extern const wchar_t kAutoStartValue[];

// 1 when the Run key holds a non-empty value "Prismel", else 0. The key is
// opened without a registry-view flag: a 32-bit build sees the 32-bit view.
BOOL IsAutoStartEnabled();
// Writes the program's full path in double quotes as the value (on) or
// deletes it (off). FALSE when the key cannot be opened or the write or
// delete fails.
BOOL SetAutoStart(BOOL on);

class CSetDlg : public CDialogEx {
    DECLARE_DYNAMIC(CSetDlg)

public:
    explicit CSetDlg(CWnd* pParent = nullptr);
    ~CSetDlg() override;

    enum { IDD = IDD_SET_DIALOG };

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    void CreateSkinButtons();
    // Gives the toggle the look of the value as it is in the registry.
    void ShowAutoStart(BOOL afterClick);

    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    BOOL OnHelpInfo(HELPINFO* pHelpInfo);

    DECLARE_MESSAGE_MAP()

    CBrush m_brushBack;
    LPCWSTR m_pszButtonClass;
    CMPButton m_btnAutoStart;
    CMPButton m_btnOK;
};
