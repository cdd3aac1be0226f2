// Windows, message maps, dialogs and the application object of the class
// library: only what the desktop program and its controls use.
#pragma once
#include <windows.h>
#include <windowsx.h>
#include <commctrl.h>

#include "afxgdi.h"
#undef SubclassWindow
#include "atlstr.h"

#ifndef AFX_IDW_PANE_FIRST
#define ID_HELP 0xE146
#endif
#define AFX_RESTART_MANAGER_SUPPORT_RESTART 0x01

// ---- run-time class names (name and base only) ----------------------------
struct CRuntimeClass {
    // Name of the class as the stringized argument of IMPLEMENT_DYNAMIC, such as "CButton".
    LPCSTR m_lpszClassName;
    // Record of the direct base class, taken from IMPLEMENT_DYNAMIC's second argument.
    CRuntimeClass* m_pBaseClass;
};
// Expands to the address of the static record that DECLARE_DYNAMIC declares;
// RUNTIME_CLASS(CDialog) becomes &CDialog::classCDialog.
#define RUNTIME_CLASS(c) (&c::class##c)
// Leaves the access level at public for whatever follows in the class. The override keyword means
// the class must derive from CObject.
#define DECLARE_DYNAMIC(c) \
public:                    \
    static CRuntimeClass class##c; \
    CRuntimeClass* GetRuntimeClass() const override;
// Needs the base to have its own class##base static, so IMPLEMENT_DYNAMIC(CButton, CWnd) gives
// {"CButton", &CWnd::classCWnd} through CWnd's classCWnd.
#define IMPLEMENT_DYNAMIC(c, base)                             \
    CRuntimeClass c::class##c = {#c, RUNTIME_CLASS(base)}; \
    CRuntimeClass* c::GetRuntimeClass() const { return RUNTIME_CLASS(c); }

class CObject {
public:
    static CRuntimeClass classCObject;
    virtual CRuntimeClass* GetRuntimeClass() const { return &classCObject; }
    virtual ~CObject() {}
};

// ---- message maps ---------------------------------------------------------
class CCmdTarget;
class CWnd;

// One handler: returns false when it did not take the message.
typedef bool (*AFX_PMSG)(CCmdTarget* target, WPARAM wp, LPARAM lp, LRESULT* result);

// One row of a class's message table; AFX_ENTRY and the ON_ macros build these rows in place.
struct AFX_MSGMAP_ENTRY {
    UINT nMessage;  // WM_COMMAND entries match nCode and nID as well
    // WM_COMMAND notification code to match; AFX_ENTRY rows leave it 0.
    UINT nCode;
    UINT nID;
    // Handler that reads wParam and lParam and writes the message's result through its last
    // argument.
    AFX_PMSG pfn;
};

// The tables of a class and its bases form a chain through pfnGetBaseMap. lpEntries runs up to a
// row whose nMessage is 0.
struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// The map entry for every WM_CTLCOLOR* message.
#define AFX_WM_CTLCOLOR 0x0019

// Leaves the access level at protected for what follows. The override needs a virtual
// GetMessageMap in a base, which CCmdTarget declares.
#define DECLARE_MESSAGE_MAP()                        \
protected:                                           \
    static const AFX_MSGMAP* GetThisMessageMap();    \
    const AFX_MSGMAP* GetMessageMap() const override;

// Opens a function body and an array initializer that END_MESSAGE_MAP closes, so the two must pair
// with only entry macros between them. ThisClass is the type that AFX_T and the member-pointer
// casts use. The sizeof line fails to compile unless the class is complete.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                          \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                  \
        typedef theClass ThisClass;                                                    \
        typedef baseClass TheBaseClass;                                                \
        (void)sizeof(ThisClass);                                                       \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {
// Adds the terminating row with nMessage 0 and links the table to the base class's
// GetThisMessageMap. Both statics are built once and shared by every object of the class.
#define END_MESSAGE_MAP()                                                      \
    {0, 0, 0, nullptr}};                                                        \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, \
                                          &_messageEntries[0]};              \
    return &messageMap;                                                         \
    }

// Casts the target to the class whose map holds the entry, so t must really point to a ThisClass
// object.
#define AFX_T(p) static_cast<ThisClass*>(p)
// The lambda captures nothing, so it converts to AFX_PMSG. It always returns true, so a matching
// row always claims the message, and the body must set *r itself.
#define AFX_ENTRY(msg, body) \
    {msg, 0, 0, [](CCmdTarget* t, WPARAM wParam, LPARAM lParam, LRESULT* r) -> bool { (void)wParam; (void)lParam; body; return true; }},

// The int that OnCreate returns becomes the message result.
#define ON_WM_CREATE() AFX_ENTRY(WM_CREATE, *r = AFX_T(t)->OnCreate((LPCREATESTRUCT)lParam))
#define ON_WM_DESTROY() AFX_ENTRY(WM_DESTROY, AFX_T(t)->OnDestroy(); *r = 0)
#define ON_WM_CLOSE() AFX_ENTRY(WM_CLOSE, AFX_T(t)->OnClose(); *r = 0)
#define ON_WM_PAINT() AFX_ENTRY(WM_PAINT, AFX_T(t)->OnPaint(); *r = 0)
// Wraps the HDC in wParam before the handler gets it; the handler's BOOL becomes the result.
#define ON_WM_ERASEBKGND() AFX_ENTRY(WM_ERASEBKGND, *r = AFX_T(t)->OnEraseBkgnd(CDC::FromHandle((HDC)wParam)))
#define ON_WM_LBUTTONDOWN() AFX_ENTRY(WM_LBUTTONDOWN, AFX_T(t)->OnLButtonDown((UINT)wParam, CPoint(lParam)); *r = 0)
#define ON_WM_LBUTTONUP() AFX_ENTRY(WM_LBUTTONUP, AFX_T(t)->OnLButtonUp((UINT)wParam, CPoint(lParam)); *r = 0)
#define ON_WM_MOUSEMOVE() AFX_ENTRY(WM_MOUSEMOVE, AFX_T(t)->OnMouseMove((UINT)wParam, CPoint(lParam)); *r = 0)
#define ON_WM_TIMER() AFX_ENTRY(WM_TIMER, AFX_T(t)->OnTimer((UINT_PTR)wParam); *r = 0)
#define ON_WM_GETDLGCODE() AFX_ENTRY(WM_GETDLGCODE, *r = AFX_T(t)->OnGetDlgCode())
// The virtual key comes from wParam, the repeat count from the low word of lParam and the key
// flags from its high word.
#define ON_WM_KEYDOWN() \
    AFX_ENTRY(WM_KEYDOWN, AFX_T(t)->OnKeyDown((UINT)wParam, LOWORD(lParam), HIWORD(lParam)); *r = 0)
#define ON_WM_KILLFOCUS() AFX_ENTRY(WM_KILLFOCUS, AFX_T(t)->OnKillFocus(CWnd::FromHandle((HWND)wParam)); *r = 0)
#define ON_WM_SETFOCUS() AFX_ENTRY(WM_SETFOCUS, AFX_T(t)->OnSetFocus(CWnd::FromHandle((HWND)wParam)); *r = 0)
#define ON_WM_SYSCOMMAND() AFX_ENTRY(WM_SYSCOMMAND, AFX_T(t)->OnSysCommand((UINT)wParam, lParam); *r = 0)
#define ON_WM_QUERYDRAGICON() AFX_ENTRY(WM_QUERYDRAGICON, *r = (LRESULT)AFX_T(t)->OnQueryDragIcon())
// The handler's value is returned unchanged as the hit-test code; the point in lParam is in screen
// coordinates.
#define ON_WM_NCHITTEST() AFX_ENTRY(WM_NCHITTEST, *r = AFX_T(t)->OnNcHitTest(CPoint(lParam)))
// WM_HELP carries a HELPINFO pointer in lParam.
#define ON_WM_HELPINFO() AFX_ENTRY(WM_HELP, *r = AFX_T(t)->OnHelpInfo((HELPINFO*)lParam))
// nCtlColor is the message's offset from WM_CTLCOLORMSGBOX; r holds it on entry.
#define ON_WM_CTLCOLOR()                                                                                  \
    AFX_ENTRY(AFX_WM_CTLCOLOR, *r = (LRESULT)AFX_T(t)->OnCtlColor(CDC::FromHandle((HDC)wParam),       \
                                                                  CWnd::FromHandle((HWND)lParam), (UINT)*r))
// fn must be an LRESULT (WPARAM, LPARAM) member of ThisClass or of a base; the static_cast rejects
// any other signature at compile time. Its return value becomes the message result.
#define ON_MESSAGE(msg, fn)                                                                       \
    {msg, 0, 0, [](CCmdTarget* t, WPARAM wParam, LPARAM lParam, LRESULT* r) -> bool {             \
         *r = (AFX_T(t)->*static_cast<LRESULT (ThisClass::*)(WPARAM, LPARAM)>(fn))(wParam, lParam); \
         return true;                                                                             \
     }},
// Row matched on WM_COMMAND together with code and id. The handler takes no arguments, so wParam
// and lParam are dropped, and the result is always 0.
#define ON_CONTROL(code, id, fn)                                                 \
    {WM_COMMAND, (UINT)(code), (UINT)(id), [](CCmdTarget* t, WPARAM, LPARAM, LRESULT* r) -> bool { \
         (AFX_T(t)->*static_cast<void (ThisClass::*)()>(fn))();                  \
         *r = 0;                                                                 \
         return true;                                                            \
     }},
// Code 0 is what menu commands carry. BN_CLICKED is also 0, so ON_COMMAND(id) and
// ON_BN_CLICKED(id) make the same key.
#define ON_COMMAND(id, fn) ON_CONTROL(0, id, fn)
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_STN_CLICKED(id, fn) ON_CONTROL(STN_CLICKED, id, fn)

// Root of the message-map chain that windows and the application object share.
class CCmdTarget : public CObject {
public:
    // Runs the WM_COMMAND entry for (id, code); FALSE when there is none.
    virtual BOOL OnCmdMsg(UINT nID, int nCode);

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
    static const AFX_MSGMAP_ENTRY* FindEntry(const AFX_MSGMAP* map, UINT msg, UINT code, UINT id);
};

// ---- windows ----------------------------------------------------------------
class CMenu {
public:
    HMENU m_hMenu = nullptr;
    // Temporary, like CWnd::FromHandle.
    static CMenu* FromHandle(HMENU h);
    static void DeleteTempMap();
    operator HMENU() const { return m_hMenu; }
    // The defaults of id 0 and no text suit MF_SEPARATOR items; all arguments go straight to
    // AppendMenuW.
    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCWSTR item = nullptr) {
        return ::AppendMenuW(m_hMenu, flags, id, item);
    }
};

// One permanent CWnd per window handle; FromHandle gives that object, or a
// temporary one kept for the handle until the message in whose handling it
// was made is done (see AfxLockTempMaps), so keep none.
class CWnd : public CCmdTarget {
public:
    // Null while no window is attached. The inline wrappers below pass it to the API without
    // checking.
    HWND m_hWnd = nullptr;
    static CRuntimeClass classCWnd;

    CWnd() {}
    ~CWnd() override;
    // Copying is deleted because a copy would be a second object holding the same handle that one
    // object stands for.
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    static CWnd* FromHandle(HWND h);
    static CWnd* FromHandlePermanent(HWND h);
    static void DeleteTempMap();
    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return m_hWnd; }
    BOOL Attach(HWND h);
    HWND Detach();
    // Routes the window's messages through this object; the old window
    // procedure becomes the default processing.
    BOOL SubclassWindow(HWND h);

    virtual BOOL Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                        UINT id, void* context = nullptr);
    virtual BOOL CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                          CWnd* parent, UINT id, void* param = nullptr);
    virtual BOOL DestroyWindow();

    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // Returns FALSE, so the base class keeps no message out of the usual dispatch.
    virtual BOOL PreTranslateMessage(MSG* msg) { (void)msg; return FALSE; }
    // Called after the window is gone and the object detached.
    virtual void PostNcDestroy() {}
    // The message being handled, passed on with its own parameters.
    LRESULT Default();

    // These lookups give FromHandle objects, which may be temporary, so don't keep the pointers
    // past the current message.
    CWnd* GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
    CWnd* GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    BOOL ShowWindow(int cmd) { return ::ShowWindow(m_hWnd, cmd); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    // A null after becomes a null HWND, which is HWND_TOP, so the window goes to the top of the Z
    // order unless flags say otherwise.
    BOOL SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags) {
        return ::SetWindowPos(m_hWnd, after ? after->m_hWnd : nullptr, x, y, cx, cy, flags);
    }
    void MoveWindow(int x, int y, int w, int h, BOOL repaint = TRUE) { ::MoveWindow(m_hWnd, x, y, w, h, repaint); }
    // Turns the rectangle's corners into a width and height: {10, 20, 110, 70} moves to (10, 20)
    // at a size of 100 by 50.
    void MoveWindow(LPCRECT r, BOOL repaint = TRUE) {
        ::MoveWindow(m_hWnd, r->left, r->top, r->right - r->left, r->bottom - r->top, repaint);
    }
    void CenterWindow(CWnd* alternateOwner = nullptr);
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    // The style is kept in the low 32 bits, so cutting the LONG_PTR down to a DWORD loses nothing.
    DWORD GetStyle() const { return (DWORD)::GetWindowLongPtrW(m_hWnd, GWL_STYLE); }
    // Returns the icon that was set before (what WM_SETICON gives back); big chooses ICON_BIG over
    // ICON_SMALL.
    HICON SetIcon(HICON icon, BOOL big) { return (HICON)SendMessage(WM_SETICON, big ? ICON_BIG : ICON_SMALL, (LPARAM)icon); }
    LRESULT SendMessage(UINT m, WPARAM w = 0, LPARAM l = 0) const { return ::SendMessageW(m_hWnd, m, w, l); }
    BOOL PostMessage(UINT m, WPARAM w = 0, LPARAM l = 0) const { return ::PostMessageW(m_hWnd, m, w, l); }
    void SetWindowText(LPCWSTR s) { ::SetWindowTextW(m_hWnd, s); }
    void GetWindowText(CString& s) const;
    void SetDlgItemText(int id, LPCWSTR s) { ::SetDlgItemTextW(m_hWnd, id, s); }
    void GetWindowRect(LPRECT r) const { ::GetWindowRect(m_hWnd, r); }
    void GetClientRect(LPRECT r) const { ::GetClientRect(m_hWnd, r); }
    void ScreenToClient(LPPOINT p) const { ::ScreenToClient(m_hWnd, p); }
    // Maps the rectangle as its two corner points; a null source means screen coordinates.
    void ScreenToClient(LPRECT r) const { ::MapWindowPoints(nullptr, m_hWnd, (LPPOINT)r, 2); }
    void ClientToScreen(LPPOINT p) const { ::ClientToScreen(m_hWnd, p); }
    void ClientToScreen(LPRECT r) const { ::MapWindowPoints(m_hWnd, nullptr, (LPPOINT)r, 2); }
    void MapWindowPoints(CWnd* to, LPPOINT p, UINT n) const {
        ::MapWindowPoints(m_hWnd, to ? to->m_hWnd : nullptr, p, n);
    }
    // Uses the same two-point view of a RECT as the ScreenToClient overload above.
    void MapWindowPoints(CWnd* to, LPRECT r) const { MapWindowPoints(to, (LPPOINT)r, 2); }
    void Invalidate(BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, erase); }
    void InvalidateRect(LPCRECT r, BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, r, erase); }
    BOOL UpdateWindow() { return ::UpdateWindow(m_hWnd); }
    // The CDC must go back through ReleaseDC on this same window, which hands its m_hDC to
    // ::ReleaseDC.
    CDC* GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
    int ReleaseDC(CDC* dc) { return ::ReleaseDC(m_hWnd, dc->m_hDC); }
    // With a null proc, the timer posts WM_TIMER to this window, where an ON_WM_TIMER entry can
    // take it.
    UINT_PTR SetTimer(UINT_PTR id, UINT ms, TIMERPROC proc) { return ::SetTimer(m_hWnd, id, ms, proc); }
    BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
    // Returns the window that held the capture before, as a possibly temporary object.
    CWnd* SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
    static CWnd* GetCapture() { return FromHandle(::GetCapture()); }
    CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
    static CWnd* GetFocus() { return FromHandle(::GetFocus()); }
    static CWnd* WindowFromPoint(POINT p) { return FromHandle(::WindowFromPoint(p)); }
    // With revert FALSE this gives the menu copy that may be changed. With TRUE the menu is reset
    // and the handle returned is null.
    CMenu* GetSystemMenu(BOOL revert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, revert)); }
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

protected:
    // Does nothing by default, so UpdateData exchanges nothing unless a derived class overrides
    // this.
    virtual void DoDataExchange(class CDataExchange* dx) { (void)dx; }

    // Default handlers: the default processing of the message.
    int OnCreate(LPCREATESTRUCT) { return (int)Default(); }
    // These handlers are not virtual. An entry calls them through AFX_T(t), so the version that
    // runs is the one visible from the class whose map holds the entry, and a derived handler runs
    // only if that class's own map lists the message.
    void OnDestroy() { Default(); }
    void OnClose() { Default(); }
    void OnPaint() { Default(); }
    BOOL OnEraseBkgnd(CDC*) { return (BOOL)Default(); }
    void OnLButtonDown(UINT, CPoint) { Default(); }
    void OnLButtonUp(UINT, CPoint) { Default(); }
    void OnMouseMove(UINT, CPoint) { Default(); }
    void OnTimer(UINT_PTR) { Default(); }
    UINT OnGetDlgCode() { return (UINT)Default(); }
    void OnKeyDown(UINT, UINT, UINT) { Default(); }
    void OnKillFocus(CWnd*) { Default(); }
    void OnSetFocus(CWnd*) { Default(); }
    void OnSysCommand(UINT, LPARAM) { Default(); }
    HCURSOR OnQueryDragIcon() { return (HCURSOR)Default(); }
    // Handing the message to the default processing gives the system's usual brush for the
    // control.
    HBRUSH OnCtlColor(CDC*, CWnd*, UINT) { return (HBRUSH)Default(); }
    LRESULT OnNcHitTest(CPoint) { return Default(); }
    BOOL OnHelpInfo(HELPINFO*) { return (BOOL)Default(); }

    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override;

    WNDPROC m_pfnSuper = nullptr;  // the window's procedure before subclassing

    // AfxWndProc and CDialog reach the protected dispatch members and m_pfnSuper.
    friend LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);
    friend class CDialog;
};

LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The fields that DECLARE_DYNAMIC declares are public.
class CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)
};

class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)
};

class CComboBox : public CWnd {};

class CToolTipCtrl : public CWnd {
public:
    BOOL Create(CWnd* parent, DWORD style = 0);
    // The tool is the window itself (TTF_IDISHWND), owned by its parent.
    BOOL AddTool(CWnd* wnd, LPCWSTR text);
    void DelTool(CWnd* wnd);
    void UpdateTipText(LPCWSTR text, CWnd* wnd);
    // Harmless while the tooltip window does not exist.
    void RelayEvent(MSG* msg);
    // Checks m_hWnd, like SetMaxTipWidth, so a call before Create does nothing.
    void Activate(BOOL active) { if (m_hWnd) SendMessage(TTM_ACTIVATE, active); }
    // The width goes in lParam, in pixels.
    void SetMaxTipWidth(int w) { if (m_hWnd) SendMessage(TTM_SETMAXTIPWIDTH, 0, w); }

private:
    TTTOOLINFOW ToolInfo(CWnd* wnd, LPCWSTR text) const;
};

// ---- dialogs ----------------------------------------------------------------
class CDataExchange {
public:
    // Binds the exchange to one dialog and one direction for a single UpdateData pass.
    CDataExchange(CWnd* dlg, BOOL save) : m_pDlgWnd(dlg), m_bSaveAndValidate(save) {}
    CWnd* m_pDlgWnd;
    // TRUE: control values are read into members; FALSE: members are written to the controls.
    BOOL m_bSaveAndValidate;
};

// Subclasses the control once; later exchanges leave it alone.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)

public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);

    // -1 when the dialog cannot be created.
    virtual INT_PTR DoModal();
    void EndDialog(int result);
    BOOL PreTranslateMessage(MSG* msg) override;

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

protected:
    UINT m_nIDHelp;
    LPCWSTR m_lpszTemplateName;
    CWnd* m_pParentWnd;
    // Starts at -1, the same value DoModal reports when the dialog cannot be created.
    INT_PTR m_nModalResult = -1;
    bool m_bEnded = false;

    // Has the WPARAM/LPARAM form that ON_MESSAGE needs, so the dialog's map can route
    // WM_INITDIALOG through it.
    LRESULT HandleInitDialog(WPARAM, LPARAM);
    // DECLARE_MESSAGE_MAP leaves protected access, so DialogProc below is protected as well.
    DECLARE_MESSAGE_MAP()

    static INT_PTR CALLBACK DialogProc(HWND, UINT, WPARAM, LPARAM);
};

// ---- application ------------------------------------------------------------
class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(LPCWSTR appName = nullptr);
    ~CWinApp() override;

    // Defaults to TRUE.
    virtual BOOL InitInstance() { return TRUE; }
    // Its return value is 0 by default.
    virtual int ExitInstance() { return 0; }
    // The message loop of a program that keeps a main window.
    virtual int Run();
    // Loads from AfxGetResourceHandleImpl's module, not from m_hInstance, so the icon comes from
    // the resource module.
    HICON LoadIcon(UINT id) const { return ::LoadIconW(AfxGetResourceHandleImpl(), MAKEINTRESOURCEW(id)); }
    // Copies the text into m_strRegistryKey, so the caller's buffer need not outlive the call.
    void SetRegistryKey(LPCWSTR key) { m_strRegistryKey = key; }
    // Does nothing.
    void OnHelp() {}

    CWnd* m_pMainWnd = nullptr;
    HINSTANCE m_hInstance = nullptr;
    LPCWSTR m_pszAppName = nullptr;
    LPCWSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    // Bit flags such as AFX_RESTART_MANAGER_SUPPORT_RESTART; 0 sets none of them.
    DWORD m_dwRestartManagerSupportFlags = 0;
    CString m_strRegistryKey;

    static HINSTANCE AfxGetResourceHandleImpl();

protected:
    DECLARE_MESSAGE_MAP()

private:
    CString m_strAppName;
};

// Temporary objects (FromHandle of a handle that no object owns) live until
// a message loop of the layer (a modal dialog's, CWinApp::Run) has finished
// a message while no lock is held; each loop holds one while it handles a
// message, so a loop running inside a handler frees nothing that the
// handler may still hold.
void AfxLockTempMaps();
// TRUE when this freed the temporary objects.
BOOL AfxUnlockTempMaps();

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE h);
// TRUE when the class exists already or could be registered.
BOOL AfxRegisterClass(WNDCLASSW* wc);
// Does nothing.
inline void AfxEnableControlContainer() {}
int AfxMessageBox(LPCWSTR text, UINT type = MB_OK, UINT helpId = 0);
// The class library's program entry.
int AfxWinMain(HINSTANCE inst, HINSTANCE prev, LPWSTR cmdLine, int show);
