/*
 * Runs the settings dialog, whose only choice is autostart, and reads and writes that choice in
 * the registry. At start the dialog takes its language from the main window, then picks its
 * background and its two skin buttons by that language. It then paints the toggle from the stored
 * value. A click flips the toggle's look at once, writes or deletes the value, then repaints from
 * the registry so the look matches what was stored.
 */
#include "SetDlg.h"

#include "SkinControls.h"
#include "UiLanguage.h"

int g_nSetDlgLanguage = 1;

const wchar_t kRunKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
const wchar_t kAutoStartValue[] = L"Prismel";

namespace {

const int kToggleOff = 287, kToggleOn = 288;
const DWORD kQueryChars = 260;

}  // namespace

BOOL IsAutoStartEnabled() {
    HKEY key = nullptr;
    // When the key cannot be opened, autostart reads as off.
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRunKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return 0;
    wchar_t buf[kQueryChars] = {};
    // The size is in bytes: 260 wide characters are 520 bytes.
    DWORD size = sizeof buf;
    LONG r = ::RegQueryValueExW(key, kAutoStartValue, nullptr, nullptr, (BYTE*)buf, &size);
    // Data too long for the buffer is not empty.
    BOOL on = r == ERROR_MORE_DATA || (r == ERROR_SUCCESS && buf[0] != 0);
    ::RegCloseKey(key);
    return on ? 1 : 0;
}

BOOL SetAutoStart(BOOL on) {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRunKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return FALSE;
    LONG r;
    if (on) {
        CString path = ProgramPath();
        if (path.IsEmpty()) {
            ::RegCloseKey(key);
            return FALSE;
        }
        // The byte count includes the closing null, as REG_SZ needs: a quoted path of 10
        // characters writes 11 times 2, or 22 bytes.
        CString quoted = L"\"" + path + L"\"";
        r = ::RegSetValueExW(key, kAutoStartValue, 0, REG_SZ, (const BYTE*)(LPCWSTR)quoted,
                             (DWORD)(::lstrlenW(quoted) + 1) * sizeof(wchar_t));
    } else {
        r = ::RegDeleteValueW(key, kAutoStartValue);
    }
    ::RegCloseKey(key);
    return r == ERROR_SUCCESS;
}

IMPLEMENT_DYNAMIC(CSetDlg, CDialogEx)

BEGIN_MESSAGE_MAP(CSetDlg, CDialogEx)
ON_WM_CTLCOLOR()
ON_WM_HELPINFO()
END_MESSAGE_MAP()

CSetDlg::CSetDlg(CWnd* pParent) : CDialogEx(IDD_SET_DIALOG, pParent), m_pszButtonClass(L"Button") {}

CSetDlg::~CSetDlg() {}

// Empty, because the controls are made at run time and there is nothing to exchange.
void CSetDlg::DoDataExchange(CDataExchange*) {}

BOOL CSetDlg::OnInitDialog() {
    CDialogEx::OnInitDialog();

    // This has to be set before CreateSkinButtons runs, since that method picks its table from
    // g_nSetDlgLanguage.
    const BOOL chinese = OwnerShowsChinese(GetParent());
    g_nSetDlgLanguage = chinese ? 1 : 0;

    CBitmap background;
    background.LoadBitmap(chinese ? IDB_SET_BG_ZH : IDB_SET_BG_EN);
    m_brushBack.CreatePatternBrush(&background);
    background.DeleteObject();

    MoveWindow(0, 0, 340, 195, TRUE);
    CenterWindow();

    CreateSkinButtons();
    ShowAutoStart(FALSE);
    return TRUE;
}

void CSetDlg::CreateSkinButtons() {
    const LPCWSTR B = m_pszButtonClass;
    if (g_nSetDlgLanguage == 1) {
        SkinControlInfo table[] = {
            {&m_btnAutoStart, B, nullptr, 287, 222, 96, 0, 0, 288, 0, 0, 0, 2, 0},
            {&m_btnOK, B, nullptr, 247, 115, 147, 0, 0, 248, 0, 0, 0, 2, 0},
        };
        CreateSkinControlsFromTable(this, table, 2, m_pszButtonClass);
    } else if (g_nSetDlgLanguage == 0) {
        SkinControlInfo table[] = {
            {&m_btnAutoStart, B, nullptr, 287, 293, 97, 0, 0, 288, 0, 0, 0, 2, 0},
            {&m_btnOK, B, nullptr, 280, 115, 147, 0, 0, 279, 0, 0, 0, 2, 0},
        };
        CreateSkinControlsFromTable(this, table, 2, m_pszButtonClass);
    }
}

// When the value is set, both images are on. When it is not, the normal image is off and the hot
// image is on before any click but off after one.
void CSetDlg::ShowAutoStart(BOOL afterClick) {
    if (IsAutoStartEnabled()) m_btnAutoStart.SetBitmaps(kToggleOn, kToggleOn, 0);
    else m_btnAutoStart.SetBitmaps(kToggleOff, afterClick ? kToggleOff : kToggleOn, 0);
}

BOOL CSetDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    HWND sender = (HWND)lParam;
    if (sender && sender == m_btnAutoStart.m_hWnd) {
        int state = 0;
        m_btnAutoStart.GetBitmaps(&state, nullptr, nullptr);
        // The first bitmap is the toggle's current look. A click counts only while it shows one of
        // the two toggle images, and off means the click asks for on.
        if (state == kToggleOff || state == kToggleOn) {
            const BOOL on = state == kToggleOff;
            m_btnAutoStart.SetBitmaps(on ? kToggleOn : kToggleOff, on ? kToggleOn : kToggleOff, 0);
            SetAutoStart(on);
            // A write that did not take shows as it is.
            ShowAutoStart(TRUE);
        }
    }
    // The OK button closes the dialog, and the command still passes to the base class after that.
    if (sender && sender == m_btnOK.m_hWnd) OnOK();
    return CDialogEx::OnCommand(wParam, lParam);
}

HBRUSH CSetDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    HBRUSH brush = CDialogEx::OnCtlColor(pDC, pWnd, nCtlColor);
    // Only the dialog's own background gets the pattern brush. Child controls keep the base brush,
    // and so does the dialog when the brush was never created.
    if (pWnd && pWnd->m_hWnd == m_hWnd && m_brushBack.GetSafeHandle()) return m_brushBack;
    return brush;
}

// Returning TRUE swallows F1, so no help opens.
BOOL CSetDlg::OnHelpInfo(HELPINFO*) { return TRUE; }
