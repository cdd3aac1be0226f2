/*
 * Tells whether the main window shows Chinese, read from its Chinese button's bitmap, and where
 * the program file and its folder are.
 */
#include "UiLanguage.h"

#include <vector>

#include "MorvexDlg.h"

BOOL OwnerShowsChinese(CWnd* owner) {
    // GetParent may return a temporary CWnd; the permanent map gives the real window object, or
    // NULL, which the cast then rejects.
    CWnd* permanent = owner ? CWnd::FromHandlePermanent(owner->m_hWnd) : nullptr;
    CMorvexDlg* main = dynamic_cast<CMorvexDlg*>(permanent);
    if (!main) return FALSE;
    int normal = 0;
    main->m_btnChinese.GetBitmaps(&normal, nullptr, nullptr);
    return normal == kChineseActiveBitmap;
}

CString ProgramPath() {
    // Long-path names reach 32767 characters; grow until the name fits.
    std::vector<wchar_t> buf(MAX_PATH);
    for (;;) {
        // A result equal to the buffer size means the name was cut. The buffer grows from 260 to
        // 66560, and a name still cut at that size yields an empty string.
        DWORD n = ::GetModuleFileNameW(nullptr, buf.data(), (DWORD)buf.size());
        if (n == 0) return CString();
        if (n < buf.size()) return CString(buf.data());
        if (buf.size() >= 65536) return CString();
        buf.resize(buf.size() * 2);
    }
}

CString ProgramDir() {
    CString path = ProgramPath();
    int slash = path.ReverseFind(L'\\');
    // For example, C:\x\p.exe gives C:\x, and a path with no backslash gives an empty string.
    return slash >= 0 ? path.Left(slash) : CString();
}
