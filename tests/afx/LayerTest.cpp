// The class-library layer where the programs rely on its routing: dialogs
// and their keys, command dispatch after an OnCommand override, one object
// per window handle, files and strings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afxdialogex.h"
#include "afxfile.h"
#include "afxwin.h"

namespace {

// AfxGetApp in the dialog tests returns this object; being global, it exists before any test body
// runs.
CWinApp g_testApp(L"layer test");

// Drains the thread's queue without blocking, so messages a test leaves behind are handled before
// the next test starts.
void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// A plain top-level window whose messages run through the layer.
class Frame : public CWnd {
public:
    // Records OnCommand calls and the map handlers they reach, in order.
    std::vector<std::string> log;
    std::vector<UINT> ctlColors;
    CWnd* lastCtlWnd = nullptr;
    // -1 in lastSlider and lastCommand marks a value never set by a handler.
    LPARAM lastSlider = -1;
    BOOL lastCommand = -1;

    BOOL CreateFrame() {
        // The window class is registered once per process through this static initializer; later
        // frames reuse it.
        static bool registered = [] {
            WNDCLASSW wc = {};
            wc.lpfnWndProc = ::DefWindowProcW;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = L"LayerTestFrame";
            return AfxRegisterClass(&wc) != FALSE;
        }();
        (void)registered;
        // A top-level popup with no parent at 50,50 sized 300 by 200; the geometry test relies on
        // this rectangle.
        return CreateEx(0, L"LayerTestFrame", L"frame", WS_POPUP | WS_VISIBLE, CRect(50, 50, 350, 250), nullptr, 0);
    }

    // Logs first, then lets CWnd::OnCommand route through the message map, keeping its return to
    // show whether a map entry took the command.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        log.push_back("OnCommand " + std::to_string(LOWORD(wParam)));
        lastCommand = CWnd::OnCommand(wParam, lParam);
        return lastCommand;
    }

protected:
    void OnApply() { log.push_back("apply"); }
    void OnBar() { log.push_back("bar"); }
    // Returning id + 1 shows both that the handler ran and which wParam reached it: 1547 comes
    // back as 1548.
    LRESULT OnSlider(WPARAM id, LPARAM pos) {
        lastSlider = pos;
        return (LRESULT)id + 1;
    }
    // ON_WM_CTLCOLOR puts this one handler behind the WM_CTLCOLOR* messages, and ctl records which
    // kind arrived.
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctl) {
        ctlColors.push_back(ctl);
        lastCtlWnd = wnd;
        (void)dc;
        return (HBRUSH)GetStockObject(BLACK_BRUSH);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Frame, CWnd)
ON_BN_CLICKED(1000, &Frame::OnApply)
ON_STN_CLICKED(1013, &Frame::OnBar)
ON_MESSAGE(0x28D1, &Frame::OnSlider)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

TEST(LayerCommands, RoutedByMapAfterOnCommandOverride) {
    Frame f;
    ASSERT_TRUE(f.CreateFrame());
    // A known id with its notification reaches its handler and OnCommand returns TRUE. An unknown
    // id, or a known id with another notification code, reaches no handler and returns FALSE,
    // though the override still logs.
    struct { WPARAM wp; const char* handler; BOOL handled; } cases[] = {
        {MAKEWPARAM(1000, BN_CLICKED), "apply", TRUE},
        {MAKEWPARAM(1013, STN_CLICKED), "bar", TRUE},
        {MAKEWPARAM(1500, BN_CLICKED), nullptr, FALSE},  // a skin button: no entry
        {MAKEWPARAM(1000, BN_DOUBLECLICKED), nullptr, FALSE},
    };
    for (auto c : cases) {
        f.log.clear();
        SendMessageW(f.m_hWnd, WM_COMMAND, c.wp, 0);
        std::vector<std::string> want = {"OnCommand " + std::to_string(LOWORD(c.wp))};
        if (c.handler) want.push_back(c.handler);
        EXPECT_EQ(f.log, want);
        EXPECT_EQ(f.lastCommand, c.handled);
    }
    // lParam 200 reaches OnSlider as pos, and SendMessage hands back the handler's result.
    EXPECT_EQ(SendMessageW(f.m_hWnd, 0x28D1, 1547, 200), 1548);
    EXPECT_EQ(f.lastSlider, 200);
}

TEST(LayerCommands, CtlColorFoldsIntoOneEntry) {
    Frame f;
    ASSERT_TRUE(f.CreateFrame());
    CWnd child;
    ASSERT_TRUE(child.Create(L"Static", L"x", WS_VISIBLE, CRect(0, 0, 20, 20), &f, 1010));
    HDC dc = GetDC(child.m_hWnd);
    // The handler's brush comes back as the LRESULT of SendMessage, so r must be the black stock
    // brush.
    LRESULT r = SendMessageW(f.m_hWnd, WM_CTLCOLORSTATIC, (WPARAM)dc, (LPARAM)child.m_hWnd);
    SendMessageW(f.m_hWnd, WM_CTLCOLORDLG, (WPARAM)dc, (LPARAM)f.m_hWnd);
    ReleaseDC(child.m_hWnd, dc);
    EXPECT_EQ((HBRUSH)r, (HBRUSH)GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(f.ctlColors, (std::vector<UINT>{CTLCOLOR_STATIC, CTLCOLOR_DLG}));
    // The second message's lParam is the frame's own handle, so lastCtlWnd ends up as &f.
    EXPECT_EQ(f.lastCtlWnd, &f) << "the window's own object, not a temporary";
}

TEST(LayerHandles, OneObjectPerWindow) {
    Frame f;
    ASSERT_TRUE(f.CreateFrame());
    CButton button;
    ASSERT_TRUE(button.Create(L"Button", nullptr, WS_VISIBLE, CRect(0, 0, 30, 20), &f, 1501));
    HWND h = button.m_hWnd;
    // FromHandle, GetDlgItem and GetParent all return the objects that created the windows, rather
    // than new wrappers.
    EXPECT_EQ(CWnd::FromHandle(h), &button);
    EXPECT_EQ(f.GetDlgItem(1501), &button);
    EXPECT_EQ(button.GetParent(), &f);
    EXPECT_EQ(button.GetDlgCtrlID(), 1501);
    EXPECT_EQ(button.GetRuntimeClass()->m_pBaseClass, RUNTIME_CLASS(CWnd));

    HWND desktop = GetDesktopWindow();
    // The desktop has no object of its own: FromHandle returns the same temporary on repeat
    // lookups here, and FromHandlePermanent finds nothing.
    CWnd* temp = CWnd::FromHandle(desktop);
    EXPECT_EQ(CWnd::FromHandle(desktop), temp);
    EXPECT_EQ(CWnd::FromHandlePermanent(desktop), nullptr);

    // The window goes first: the object is detached and can be reused.
    ::DestroyWindow(h);
    // Destroying the window from outside clears m_hWnd and drops the handle from the map, so the
    // same object can Create again with a new id.
    EXPECT_EQ(button.m_hWnd, (HWND)nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);
    ASSERT_TRUE(button.Create(L"Button", nullptr, WS_VISIBLE, CRect(0, 0, 30, 20), &f, 1502));

    // The object goes first: its window goes with it.
    HWND h2;
    {
        CStatic s;
        ASSERT_TRUE(s.Create(L"Static", nullptr, WS_VISIBLE, CRect(0, 0, 30, 20), &f, 1503));
        h2 = s.m_hWnd;
    }
    // After the scope, h2 no longer names a window and the handle map no longer holds it.
    EXPECT_FALSE(IsWindow(h2));
    EXPECT_EQ(CWnd::FromHandlePermanent(h2), nullptr);
}

TEST(LayerToolTip, ToolsAreTheButtonsThemselves) {
    Frame f;
    ASSERT_TRUE(f.CreateFrame());
    CButton button;
    ASSERT_TRUE(button.Create(L"Button", nullptr, WS_VISIBLE, CRect(0, 0, 30, 20), &f, 1504));
    CToolTipCtrl tips;
    MSG msg = {button.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3)};
    tips.RelayEvent(&msg);  // no tooltip window yet: nothing happens
    // AddTool fails while the tooltip window does not yet exist.
    EXPECT_FALSE(tips.AddTool(&button, L"Static"));
    ASSERT_TRUE(tips.Create(&f, 0));
    EXPECT_EQ(CWnd::FromHandle(tips.m_hWnd), &tips);
    EXPECT_TRUE(tips.AddTool(&button, L"Static"));
    EXPECT_EQ(tips.SendMessage(TTM_GETTOOLCOUNT), 1);
    tips.UpdateTipText(L"静态", &button);
    wchar_t text[32] = {};
    // The query names the tool by the button's handle under TTF_IDISHWND, with the frame as hwnd;
    // getting the new text back that way shows the button itself was registered as the tool.
    TTTOOLINFOW ti = {};
    ti.cbSize = TTTOOLINFOW_V2_SIZE;
    ti.uFlags = TTF_IDISHWND;
    ti.hwnd = f.m_hWnd;
    ti.uId = (UINT_PTR)button.m_hWnd;
    ti.lpszText = text;
    tips.SendMessage(TTM_GETTEXTW, 32, (LPARAM)&ti);
    EXPECT_STREQ(text, L"静态");
    // Relaying the same mouse move once the tooltip window exists.
    tips.RelayEvent(&msg);
}

// ---- dialogs ------------------------------------------------------------------
class TestDialog : public CDialogEx {
public:
    // Each dialog posts the one message its case picks, key or close, once its modal loop is idle.
    TestDialog(UINT id, UINT message, WPARAM key) : CDialogEx(id), m_message(message), m_key(key) {}
    int inits = 0, okCalls = 0, cancelCalls = 0;
    std::vector<BOOL> exchanges;
    bool visibleWhenIdle = false, ownerDisabled = false;
    CWnd* parent = nullptr;

protected:
    BOOL OnInitDialog() override {
        CDialogEx::OnInitDialog();
        ++inits;
        // Read while the window exists; the test checks it after DoModal has returned.
        parent = GetParent();
        // Should the dialog never be shown, the keys still come, later.
        SetTimer(kNeverShown, 5000, nullptr);
        return TRUE;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Wait for the show, not for a short timer: under emulation a 20 ms
        // timer can be due before the queue is first empty. Timers come only
        // when the queue is empty, so this one finds the loop idle.
        if (message == WM_WINDOWPOSCHANGED && (((WINDOWPOS*)lParam)->flags & SWP_SHOWWINDOW))
            SetTimer(kShown, 20, nullptr);
        return CDialogEx::WindowProc(message, wParam, lParam);
    }
    void DoDataExchange(CDataExchange* dx) override { exchanges.push_back(dx->m_bSaveAndValidate); }
    void OnOK() override {
        ++okCalls;
        CDialogEx::OnOK();
    }
    void OnCancel() override {
        ++cancelCalls;
        CDialogEx::OnCancel();
    }
    // Whichever timer fires first kills both, and posted guards against a tick already queued, so
    // the message is posted once. Visibility and the owner's disabled state are sampled at that
    // moment, while the modal loop is running.
    void OnTimer(UINT_PTR) {
        KillTimer(kShown);
        KillTimer(kNeverShown);
        if (posted) return;
        posted = true;
        visibleWhenIdle = IsWindowVisible() != FALSE;
        ownerDisabled = AfxGetMainWnd() && !AfxGetMainWnd()->IsWindowEnabled();
        // For WM_KEYDOWN, lParam 1 gives a repeat count of one; WM_CLOSE takes 0.
        PostMessage(m_message, m_key, m_message == WM_KEYDOWN ? 1 : 0);
    }
    DECLARE_MESSAGE_MAP()

private:
    enum { kShown = 1, kNeverShown = 2 };
    UINT m_message;
    WPARAM m_key;
    bool posted = false;
};

BEGIN_MESSAGE_MAP(TestDialog, CDialogEx)
ON_WM_TIMER()
END_MESSAGE_MAP()

struct DialogCase {
    // The dialog resource id; both 7001 and 7002 run with the same three endings and must give the
    // same results.
    UINT templ;
    UINT message;
    WPARAM key;
    INT_PTR result;
};

class LayerDialog : public ::testing::TestWithParam<DialogCase> {};

// main is set as m_pMainWnd before DoModal so that the dialog, given no parent, takes it as owner
// and disables it while modal. It is cleared afterwards so later tests see no main window.
TEST_P(LayerDialog, KeysAndCloseEndTheModalLoop) {
    DialogCase c = GetParam();
    Frame main;
    ASSERT_TRUE(main.CreateFrame());
    AfxGetApp()->m_pMainWnd = &main;
    TestDialog dlg(c.templ, c.message, c.key);
    EXPECT_EQ(dlg.DoModal(), c.result);
    AfxGetApp()->m_pMainWnd = nullptr;

    EXPECT_EQ(dlg.inits, 1);
    EXPECT_TRUE(dlg.visibleWhenIdle);
    EXPECT_TRUE(dlg.ownerDisabled);
    EXPECT_TRUE(main.IsWindowEnabled()) << "owner enabled again";
    EXPECT_EQ(dlg.parent, &main) << "no parent given: the main window owns it";
    EXPECT_EQ(dlg.m_hWnd, (HWND)nullptr) << "window gone, object detached";
    // OK exchanges data before it ends; Cancel does not.
    std::vector<BOOL> want = {FALSE};
    // Expected exchanges: FALSE from setup, then TRUE only when the dialog ends with OK.
    if (c.result == IDOK) want.push_back(TRUE);
    EXPECT_EQ(dlg.exchanges, want);
    EXPECT_EQ(dlg.okCalls, c.result == IDOK ? 1 : 0);
    EXPECT_EQ(dlg.cancelCalls, c.result == IDCANCEL ? 1 : 0);
    // Handles anything still queued before main and dlg go out of scope.
    Pump();
}

void PrintTo(const DialogCase& c, std::ostream* os) {
    *os << "template " << c.templ << " message " << c.message << " key " << c.key;
}

INSTANTIATE_TEST_SUITE_P(Cases, LayerDialog,
                         ::testing::Values(DialogCase{7001, WM_KEYDOWN, VK_ESCAPE, IDCANCEL},
                                           DialogCase{7001, WM_KEYDOWN, VK_RETURN, IDOK},
                                           DialogCase{7001, WM_CLOSE, 0, IDCANCEL},
                                           DialogCase{7002, WM_KEYDOWN, VK_ESCAPE, IDCANCEL},
                                           DialogCase{7002, WM_KEYDOWN, VK_RETURN, IDOK},
                                           DialogCase{7002, WM_CLOSE, 0, IDCANCEL}));

// No template exists for 7999, so DoModal reports -1.
TEST(LayerDialogCreate, MissingTemplateGivesMinusOne) {
    CDialogEx dlg(7999);
    EXPECT_EQ(dlg.DoModal(), -1);
}

TEST(LayerGeometry, CenterWindowAndPointFont) {
    Frame main;
    ASSERT_TRUE(main.CreateFrame());  // 300 x 200 at (50, 50)
    Frame popup;
    ASSERT_TRUE(popup.CreateFrame());
    ::SetWindowLongPtrW(popup.m_hWnd, GWLP_HWNDPARENT, (LONG_PTR)main.m_hWnd);  // owned by main
    ::SetWindowPos(popup.m_hWnd, nullptr, 0, 0, 100, 60, SWP_NOMOVE | SWP_NOZORDER);
    // The owner spans 50..350 by 50..250, with its centre at (200, 150); the 100 by 60 popup lands
    // at 200-50 = 150 and 150-30 = 120.
    popup.CenterWindow();
    CRect r;
    popup.GetWindowRect(&r);
    EXPECT_EQ(r.TopLeft(), CPoint(150, 120)) << "centred over its visible owner";

    // Without an owner: on the work area, clamped to it.
    CRect work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    main.CenterWindow();
    main.GetWindowRect(&r);
    // With no owner the frame centres on the work area: half its 300 width and 200 height come off
    // the centre.
    EXPECT_EQ(r.left, work.left + work.Width() / 2 - 150);
    EXPECT_EQ(r.top, work.top + work.Height() / 2 - 100);

    CFont font;
    // Sizes are in tenths of a point, so 120 is 12 pt. The height is -MulDiv(dpi, 120, 720); at 96
    // dpi that is -16.
    ASSERT_TRUE(font.CreatePointFont(120, L"Ariel"));
    LOGFONTW lf;
    font.GetObject(sizeof lf, &lf);
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(lf.lfHeight, -MulDiv(GetDeviceCaps(screen, LOGPIXELSY), 120, 720));
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(lf.lfCharSet, DEFAULT_CHARSET);
}

// ---- files and strings ----------------------------------------------------------
TEST(LayerFile, FailuresAreReportedTheirWay) {
    CFile unopened;
    bool thrown = false;
    try {
        // A write on an unopened file throws a heap CFileException, which the catch must Delete.
        unopened.Write("x", 1);
    } catch (CException* e) {
        thrown = dynamic_cast<CFileException*>(e) != nullptr;
        e->Delete();
    }
    EXPECT_TRUE(thrown) << "a write on an unopened file throws";

    CFile missing;
    CFileException error;
    // A missing folder makes Open return FALSE with cause badPath in the supplied exception,
    // instead of throwing.
    EXPECT_FALSE(missing.Open(L"C:\\no such folder\\f.bin", CFile::modeCreate | CFile::modeWrite, &error));
    EXPECT_EQ(error.m_cause, CFileException::badPath);

    wchar_t dir[MAX_PATH], name[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    // With 0 as the unique number, GetTempFileNameW creates the empty file, which modeCreate then
    // opens over.
    GetTempFileNameW(dir, L"afx", 0, name);
    {
        CFile f;
        ASSERT_TRUE(f.Open(name, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive));
        CFile other;
        // shareExclusive refuses this second open while f still holds the file.
        EXPECT_FALSE(other.Open(name, CFile::modeRead)) << "exclusive";
        f.Write("abc", 3);
        f.Close();
        f.Close();  // closing a closed file is no failure
    }
    CFile r;
    ASSERT_TRUE(r.Open(name, CFile::modeRead));
    char buf[8] = {};
    // Read returns the 3 bytes present though 8 were asked; buf was zeroed, so the compare ends at
    // the fourth byte.
    EXPECT_EQ(r.Read(buf, 8), 3u);
    EXPECT_STREQ(buf, "abc");
    r.Close();
    DeleteFileW(name);
}

TEST(LayerString, FormatCompareAndPaths) {
    CString s;
    s.Format(L"%d", -42);
    EXPECT_STREQ(s, L"-42");
    s.Format(L"%s=%d", L"R", 255);  // %s takes a wide string in a wide format
    EXPECT_STREQ(s, L"R=255");
    s += L" ";
    // %02X pads 10 to 0A.
    s.AppendFormat(L"%02X", 10);
    EXPECT_STREQ(s, L"R=255 0A");
    EXPECT_EQ(CString(L"Prismel Service.EXE").CompareNoCase(L"prismel service.exe"), 0);
    EXPECT_NE(CString(L"a").CompareNoCase(L"b"), 0);

    CString path(L"C:\\Program Files\\Prismel\\Prismel.exe");
    // ReverseFind gives the index of the last backslash, so Left of that index + 1 keeps the
    // folder with its trailing separator; the next line's -1 would make it Left(0), an empty
    // string.
    EXPECT_STREQ(path.Left(path.ReverseFind(L'\\') + 1), L"C:\\Program Files\\Prismel\\");
    EXPECT_EQ(CString(L"none").ReverseFind(L'\\'), -1);
    wchar_t* b = s.GetBuffer(64);
    wcscpy(b, L"short");
    // With no length given, ReleaseBuffer measures up to the null terminator, so the length
    // becomes 5 out of the 64 reserved.
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 5);
    // A missing string id returns FALSE, and s, which held "short", is left empty.
    EXPECT_FALSE(s.LoadString(31999));
    EXPECT_TRUE(s.IsEmpty());

    CStringA a;
    a.Format("%s:%d", "x", 7);
    EXPECT_STREQ(a, "x:7");
}

}  // namespace
