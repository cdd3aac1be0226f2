/*
 * Runs the information dialog: a 340 by 195 skinned window whose bitmaps and texts come from one
 * of two look tables, chosen by the language the owner shows, plus the online version check. The
 * Check button's current bitmap serves as its state. A click in the check state compares the
 * fetched number with kProgramVersion and, when the server is newer, switches to the upgrade
 * faces. A click in the upgrade state opens the download page. Both addresses come from update.ini
 * with built-in fallbacks, and each passes IsWebAddress before use.
 */
#include "InfoDlg.h"

#include <urlmon.h>
#include <shellapi.h>

#include "SkinControls.h"
#include "UiLanguage.h"

const wchar_t kVersionFileUrl[] = L"https://update.tessra.example/MemoryVersion.txt";
const wchar_t kDownloadPageUrl[] = L"https://www.tessra.example/__ZH_GB__/Driver5/Prismel";
const wchar_t kUpdateIniName[] = L"update.ini";

namespace {

// Skin bitmaps of the two buttons (normal, hot) by state and language.
struct ButtonLook {
    int normal, hot;
};
// Bitmap pairs for both buttons in each state, the three status texts, and the background bitmap
// id.
struct InfoLooks {
    ButtonLook check, upgrade, ok, cancel;
    LPCWSTR start, latest, newer;
    UINT background;
};
const InfoLooks kChinese = {{245, 246}, {249, 250}, {247, 248}, {251, 252},
                            L"软件版本V2.1", L"当前已是最新版本", L"检查到新版本，是否升级", IDB_INFO_BG_ZH};
const InfoLooks kEnglish = {{297, 298}, {294, 295}, {280, 279}, {292, 293},
                            L"Prismel V 2.1", L"Already Latest Version", L"New Version Found,Need To Upgrade?",
                            IDB_INFO_BG_EN};

const DWORD kAfterDownloadMs = 50;

// A whole decimal number, spaces around it allowed; FALSE for anything else.
BOOL ParseVersion(const wchar_t* s, int* value) {
    while (*s == L' ' || *s == L'\t') ++s;
    // At least one digit is required after optional leading blanks.
    if (*s < L'0' || *s > L'9') return FALSE;
    long long v = 0;
    while (*s >= L'0' && *s <= L'9') {
        v = v * 10 + (*s++ - L'0');
        // Checked after each digit, so "2147483648" is rejected rather than wrapped.
        if (v > 0x7FFFFFFF) return FALSE;
    }
    while (*s == L' ' || *s == L'\t') ++s;
    // Anything other than trailing blanks fails. For example, "21a" returns FALSE.
    if (*s) return FALSE;
    *value = (int)v;
    return TRUE;
}

CString ReadUpdateSetting(LPCWSTR key, LPCWSTR fallback) {
    CString ini = ProgramDir() + L"\\" + kUpdateIniName;
    wchar_t value[2048] = {};
    ::GetPrivateProfileStringW(L"Update", key, L"", value, 2048, ini);
    // An empty value is treated like a missing one, so the built-in address is used.
    return value[0] ? CString(value) : CString(fallback);
}

}  // namespace

int FetchServerVersion(LPCWSTR url) {
    // The download may run elevated: a file or share path would be read
    // like any other, so only a web address is fetched.
    if (!IsWebAddress(url)) return kNoServerVersion;
    wchar_t tempDir[MAX_PATH + 1] = {};
    DWORD n = ::GetTempPathW(MAX_PATH + 1, tempDir);
    // n excludes the terminator, so a value above MAX_PATH means the buffer is too small.
    if (n == 0 || n > MAX_PATH) return kNoServerVersion;
    wchar_t file[MAX_PATH] = {};
    // Makes the (empty) file, so the name is ours alone.
    if (!::GetTempFileNameW(tempDir, L"pmv", 0, file)) return kNoServerVersion;

    // Only S_OK counts as a successful download. Any other result leaves kNoServerVersion.
    HRESULT hr = ::URLDownloadToFileW(nullptr, url, file, 0, nullptr);
    ::Sleep(kAfterDownloadMs);

    int version = kNoServerVersion;
    if (hr == S_OK) {
        wchar_t text[64] = {};
        ::GetPrivateProfileStringW(L"Version", L"Version", L"", text, 64, file);
        int parsed = 0;
        if (ParseVersion(text, &parsed)) version = parsed;
    }
    ::DeleteFileW(file);
    return version;
}

BOOL IsWebAddress(LPCWSTR url) {
    CString s(url);
    // Case-insensitive prefix test against both schemes.
    if (s.Left(7).CompareNoCase(L"http://") != 0 && s.Left(8).CompareNoCase(L"https://") != 0) return FALSE;
    for (const wchar_t* p = url; *p; ++p)
        if (*p <= L' ' || *p == L'"' || *p == 0x7F) return FALSE;
    return TRUE;
}

IMPLEMENT_DYNAMIC(CINFODlg, CDialogEx)

BEGIN_MESSAGE_MAP(CINFODlg, CDialogEx)
ON_WM_CTLCOLOR()
ON_WM_NCHITTEST()
ON_WM_HELPINFO()
END_MESSAGE_MAP()

CINFODlg::CINFODlg(CWnd* pParent) : CDialogEx(IDD_INFO_DIALOG, pParent), m_pszButtonClass(L"Button") {}

CINFODlg::~CINFODlg() {}

void CINFODlg::DoDataExchange(CDataExchange*) {}

void CINFODlg::SetTransparentText(CWnd* pCtrl, LPCWSTR text) {
    // A null or uncreated control is ignored.
    if (!pCtrl || !pCtrl->m_hWnd) return;
    pCtrl->SetWindowText(text);
    CRect rc;
    pCtrl->GetWindowRect(&rc);
    if (CWnd* parent = pCtrl->GetParent()) {
        if (parent->m_hWnd) {
            // GetWindowRect returns screen coordinates. Converting them to parent client
            // coordinates lets the parent repaint the pattern under the control, because the
            // control itself paints no background.
            parent->ScreenToClient(&rc);
            parent->InvalidateRect(&rc, TRUE);
        }
    }
}

BOOL CINFODlg::OnInitDialog() {
    CDialogEx::OnInitDialog();

    // Decided once for the initial setup. CheckVersion asks the owner again on each click.
    const BOOL chinese = OwnerShowsChinese(GetParent());
    const InfoLooks& look = chinese ? kChinese : kEnglish;

    CBitmap background;
    background.LoadBitmap(look.background);
    m_brushBack.CreatePatternBrush(&background);
    background.DeleteObject();

    MoveWindow(0, 0, 340, 195, TRUE);
    CenterWindow();

    CWnd* status = GetDlgItem(IDC_INFO_TEXT);
    // Stretches the status text into a full-width band starting 71 pixels from the top.
    if (status) status->SetWindowPos(nullptr, 0, 71, 340, 48, 0);
    SetTransparentText(status, look.start);

    CreateSkinButtons();
    // CreateSkinButtons uses the Chinese check and OK bitmaps (245/246, 247/248), so only the
    // English look needs to replace them.
    if (!chinese) {
        m_btnCheck.SetBitmaps(kEnglish.check.normal, kEnglish.check.hot, 0);
        m_btnOK.SetBitmaps(kEnglish.ok.normal, kEnglish.ok.hot, 0);
    }

    m_strVersionUrl = ReadUpdateSetting(L"VersionFile", kVersionFileUrl);
    m_strPageUrl = ReadUpdateSetting(L"DownloadPage", kDownloadPageUrl);
    return TRUE;
}

void CINFODlg::CreateSkinButtons() {
    const LPCWSTR B = m_pszButtonClass;
    SkinControlInfo table[] = {
        {&m_btnCheck, B, nullptr, 245, 49, 147, 0, 0, 246, 0, 0, 0, 8, 0},
        {&m_btnOK, B, nullptr, 247, 178, 147, 0, 0, 248, 0, 0, 0, 8, 0},
    };
    CreateSkinControlsFromTable(this, table, 2, m_pszButtonClass);
}

BOOL CINFODlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The sender is identified by window handle from lParam, not by control id.
    HWND sender = (HWND)lParam;
    if (sender && sender == m_btnOK.m_hWnd) {
        OnOK();
    } else if (sender && sender == m_btnCheck.m_hWnd) {
        CheckVersion();
    }
    // Every command is forwarded, including clicks on the two skin buttons.
    return CDialogEx::OnCommand(wParam, lParam);
}

void CINFODlg::CheckVersion() {
    const InfoLooks& look = OwnerShowsChinese(GetParent()) ? kChinese : kEnglish;
    int state = 0;
    // The check button's normal bitmap tells which of its two states is showing.
    m_btnCheck.GetBitmaps(&state, nullptr, nullptr);

    const int server = FetchServerVersion(m_strVersionUrl);

    // With kProgramVersion 21, a server value of 21 reports "latest" and 22 offers the upgrade. A
    // failed fetch gives 10, which matches neither branch, so nothing changes.
    if (state != look.upgrade.normal) {
        if (server == kProgramVersion) {
            // The hot face is shown for the duration of the text update, and then both faces are
            // restored.
            m_btnCheck.SetBitmaps(look.check.hot, look.check.hot, 0);
            SetTransparentText(GetDlgItem(IDC_INFO_TEXT), look.latest);
            m_btnCheck.SetBitmaps(look.check.normal, look.check.hot, 0);
        } else if (server > kProgramVersion) {
            SetTransparentText(GetDlgItem(IDC_INFO_TEXT), look.newer);
            m_btnCheck.SetBitmaps(look.upgrade.normal, look.upgrade.hot, 0);
            // The OK button takes the cancel faces, but a click on it still calls OnOK.
            m_btnOK.SetBitmaps(look.cancel.normal, look.cancel.hot, 0);
        }
        return;
    }

    m_btnCheck.SetBitmaps(look.upgrade.hot, look.upgrade.hot, 0);
    // The page is handed to the shell: only a web address goes there.
    if (IsWebAddress(m_strPageUrl)) ::ShellExecuteW(nullptr, nullptr, m_strPageUrl, nullptr, nullptr, SW_SHOWNORMAL);
    m_btnCheck.SetBitmaps(look.upgrade.normal, look.upgrade.hot, 0);
}

HBRUSH CINFODlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    HBRUSH brush = CDialogEx::OnCtlColor(pDC, pWnd, nCtlColor);
    // The dialog's own background gets the pattern brush whenever that brush exists.
    if (pWnd && pWnd->m_hWnd == m_hWnd && m_brushBack.GetSafeHandle()) return m_brushBack;
    if (pWnd && pWnd->GetDlgCtrlID() == IDC_INFO_TEXT) {
        // One font for the dialog's lifetime: the static draws with it after we return.
        if (!m_fontStatus.GetSafeHandle()) m_fontStatus.CreatePointFont(120, L"Ariel");
        // A message without a DC still gets its brush.
        if (pDC) {
            if (m_fontStatus.GetSafeHandle()) pDC->SelectObject(&m_fontStatus);
            pDC->SetTextColor(RGB(255, 255, 255));
            pDC->SetBkMode(TRANSPARENT);
        }
        // NULL_BRUSH leaves the status background unfilled, so the pattern shows through behind
        // the white text.
        return (HBRUSH)::GetStockObject(NULL_BRUSH);
    }
    return brush;
}

LRESULT CINFODlg::OnNcHitTest(CPoint point) { return CDialogEx::OnNcHitTest(point); }

// Returning TRUE marks F1 as handled, so no help is shown.
BOOL CINFODlg::OnHelpInfo(HELPINFO*) { return TRUE; }
