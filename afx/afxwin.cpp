/*
 * Implements windows, message dispatch, dialogs and the application loop of the class library. A
 * CWnd is bound to its HWND in a permanent map, and its window procedure is replaced with
 * AfxWndProc, either by a thread-local CBT hook during CreateEx or by DialogProc for modal
 * dialogs. AfxWndProc routes each message through WindowProc, OnWndMsg and the chained static
 * message maps, falling back to the window's earlier procedure. A thread-local stack of message
 * frames lets Default replay the current message. FromHandle wrappers for unbound windows, menus,
 * DCs and GDI objects are freed by AfxUnlockTempMaps after each message of Run or DoModal.
 */
#include "afxwin.h"

#include <unordered_map>

// Root of every runtime-class chain; its null base ends the walk.
CRuntimeClass CObject::classCObject = {"CObject", nullptr};
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CDialog, CWnd)

CRuntimeClass CWnd::classCWnd = {"CWnd", &CObject::classCObject};

namespace {

// The message being handled, for Default(); one frame per nested dispatch.
struct MsgFrame {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // The frame of the outer message when a handler sends another message; it is restored when the
    // inner dispatch returns.
    MsgFrame* prev;
};
// Null when no message of this layer is being dispatched on this thread, in which case Default
// returns 0.
thread_local MsgFrame* t_msg = nullptr;

// The object whose window is being created by CreateEx or a dialog, and the
// parent CreateEx asked for.
thread_local CWnd* t_pending = nullptr;
// The hook compares the parent and class against these so it takes only the window CreateEx asked
// for.
thread_local HWND t_pendingParent = nullptr;
thread_local LPCWSTR t_pendingClass = nullptr;
// The current CBT hook, passed on to CallNextHookEx.
thread_local HHOOK t_hook = nullptr;

// A class may be given as an atom in integer-resource form. Two atoms compare by value and two
// names compare case-insensitively.
bool SameClass(LPCWSTR a, LPCWSTR b) {
    if (IS_INTRESOURCE(a) && IS_INTRESOURCE(b)) return a == b;
    if (IS_INTRESOURCE(a) || IS_INTRESOURCE(b)) return true;  // name against atom: cannot tell
    return _wcsicmp(a, b) == 0;
}

// Maps each HWND to the object bound by Attach; Detach removes the entry. The map owns no objects.
std::unordered_map<HWND, CWnd*>& Permanent() {
    static std::unordered_map<HWND, CWnd*> m;
    return m;
}
// Wrappers made by FromHandle for windows that no object owns; DeleteTempMap deletes them.
std::unordered_map<HWND, CWnd*>& Temporary() {
    static std::unordered_map<HWND, CWnd*> m;
    return m;
}

// Set by the CWinApp constructor and cleared by its destructor.
CWinApp* g_app = nullptr;
// Null means resources load from the executable module.
HINSTANCE g_resource = nullptr;

// HCBT_CREATEWND arrives before the new window gets any message, so subclassing here makes
// WM_NCCREATE reach AfxWndProc.
LRESULT CALLBACK CbtHook(int code, WPARAM wParam, LPARAM lParam) {
    // Windows the system makes on the way (an IME window, say) are not ours.
    const CREATESTRUCTW* cs = code == HCBT_CREATEWND ? ((CBT_CREATEWNDW*)lParam)->lpcs : nullptr;
    if (cs && t_pending && cs->hwndParent == t_pendingParent && SameClass(cs->lpszClass, t_pendingClass)) {
        CWnd* wnd = t_pending;
        // Clearing t_pending means at most one window is taken per CreateEx, and it tells CreateEx
        // that the hook did the subclassing.
        t_pending = nullptr;
        wnd->SubclassWindow((HWND)wParam);
    }
    return CallNextHookEx(t_hook, code, wParam, lParam);
}

}  // namespace

// ---- message maps -------------------------------------------------------------
const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    // The terminating entry with a null pfn ends each table scan.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, nullptr}};
    // A null base-map function ends the chain.
    static const AFX_MSGMAP map = {nullptr, entries};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

// Walks from the most derived map to its bases, and the first match wins, so derived handlers
// override base ones. WM_COMMAND entries must match both code and id; other messages match on the
// message alone.
const AFX_MSGMAP_ENTRY* CCmdTarget::FindEntry(const AFX_MSGMAP* map, UINT msg, UINT code, UINT id) {
    for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
            if (e->nMessage != msg) continue;
            if (msg == WM_COMMAND && (e->nCode != code || e->nID != id)) continue;
            return e;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode) {
    const AFX_MSGMAP_ENTRY* e = FindEntry(GetMessageMap(), WM_COMMAND, (UINT)nCode, nID);
    if (!e) return FALSE;
    LRESULT r = 0;
    // pfn reports whether the command was handled; command entries get zero wParam and lParam.
    return e->pfn(this, 0, 0, &r) ? TRUE : FALSE;
}

// ---- CMenu ----------------------------------------------------------------
namespace {
std::unordered_map<HMENU, CMenu*>& TempMenus() {
    static std::unordered_map<HMENU, CMenu*> temps;
    return temps;
}
}  // namespace

CMenu* CMenu::FromHandle(HMENU h) {
    if (!h) return nullptr;
    // A new handle gets a new CMenu; later calls return the same object until DeleteTempMap runs.
    CMenu*& m = TempMenus()[h];
    if (!m) {
        m = new CMenu;
        m->m_hMenu = h;
    }
    return m;
}

void CMenu::DeleteTempMap() {
    for (auto& e : TempMenus()) delete e.second;
    TempMenus().clear();
}

// ---- temporary objects ------------------------------------------------------
namespace {
// Nesting depth of AfxLockTempMaps calls.
int g_tempMapLocks = 0;
}  // namespace

void AfxLockTempMaps() { ++g_tempMapLocks; }

BOOL AfxUnlockTempMaps() {
    // Frees only when the count reaches zero. For example, lock, lock, unlock returns FALSE, and
    // the second unlock frees and returns TRUE. An unlock at count 0 frees at once.
    if (g_tempMapLocks > 0 && --g_tempMapLocks > 0) return FALSE;
    CWnd::DeleteTempMap();
    CMenu::DeleteTempMap();
    CDC::DeleteTempMap();
    CGdiObject::DeleteTempMap();
    return TRUE;
}

// ---- CWnd -----------------------------------------------------------------
const AFX_MSGMAP* CWnd::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {&CCmdTarget::GetThisMessageMap, entries};
    return &map;
}

const AFX_MSGMAP* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

CWnd::~CWnd() {
    // Only the object bound in the permanent map acts; a temporary or detached object leaves the
    // window alone.
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) {
        // Gone before its window: the window must not call into a dead object.
        HWND h = m_hWnd;
        ::DestroyWindow(h);
        // DestroyWindow normally ends in WM_NCDESTROY, where AfxWndProc detaches the object. A
        // handle still set here means that did not happen, so the old procedure and the binding
        // are undone by hand.
        if (m_hWnd) {
            if (m_pfnSuper) ::SetWindowLongPtrW(h, GWLP_WNDPROC, (LONG_PTR)m_pfnSuper);
            Detach();
        }
    }
}

// Returns null for any window no object is bound to, temporaries included.
CWnd* CWnd::FromHandlePermanent(HWND h) {
    auto it = Permanent().find(h);
    return it == Permanent().end() ? nullptr : it->second;
}

CWnd* CWnd::FromHandle(HWND h) {
    if (!h) return nullptr;
    // A bound object always wins; temporaries are made only for unbound windows.
    if (CWnd* w = FromHandlePermanent(h)) return w;
    CWnd*& w = Temporary()[h];
    if (!w) {
        w = new CWnd;
        w->m_hWnd = h;
    }
    return w;
}

void CWnd::DeleteTempMap() {
    for (auto& e : Temporary()) {
        // Clearing m_hWnd first keeps ~CWnd from destroying a window it does not own.
        e.second->m_hWnd = nullptr;  // a temporary never owns its window
        delete e.second;
    }
    Temporary().clear();
}

BOOL CWnd::Attach(HWND h) {
    // Refuses a null handle, an object that is already bound, and a window already bound to
    // another object.
    if (!h || m_hWnd || FromHandlePermanent(h)) return FALSE;
    m_hWnd = h;
    Permanent()[h] = this;
    return TRUE;
}

HWND CWnd::Detach() {
    HWND h = m_hWnd;
    if (h) {
        auto it = Permanent().find(h);
        // The entry is removed only if it points to this object.
        if (it != Permanent().end() && it->second == this) Permanent().erase(it);
    }
    m_hWnd = nullptr;
    // m_pfnSuper is cleared too, so a detached object's DefWindowProc goes to DefWindowProcW.
    m_pfnSuper = nullptr;
    return h;
}

BOOL CWnd::SubclassWindow(HWND h) {
    if (!Attach(h)) return FALSE;
    WNDPROC old = (WNDPROC)::SetWindowLongPtrW(h, GWLP_WNDPROC, (LONG_PTR)AfxWndProc);
    // A window already running AfxWndProc has no earlier procedure to chain to; storing AfxWndProc
    // here would make DefWindowProc call back into itself.
    if (old != AfxWndProc) m_pfnSuper = old;
    return TRUE;
}

BOOL CWnd::Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  void* context) {
    // Create always adds WS_CHILD.
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, context);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, void* param) {
    // The static initialiser runs once, on the first CreateEx, and registers the common-control
    // classes such as tooltips.
    static bool commonControls = [] {
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
        return InitCommonControlsEx(&icc) != FALSE;
    }();
    (void)commonControls;
    if (m_hWnd) return FALSE;
    // The hook subclasses the window before its first message, so WM_NCCREATE
    // and WM_CREATE already reach this object.
    CWnd* outerPending = t_pending;
    // The outer values are saved and restored, so a window created during another window's
    // creation (a child made in WM_CREATE, say) does not lose the outer object's pending state.
    HWND outerParent = t_pendingParent;
    LPCWSTR outerClass = t_pendingClass;
    HHOOK outerHook = t_hook;
    t_pending = this;
    t_pendingParent = parent ? parent->m_hWnd : nullptr;
    t_pendingClass = className;
    // The hook watches window creation on this thread only.
    t_hook = SetWindowsHookExW(WH_CBT, CbtHook, nullptr, GetCurrentThreadId());
    HWND h = ::CreateWindowExW(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                               rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                               (style & WS_CHILD) ? (HMENU)(UINT_PTR)id : nullptr, AfxGetInstanceHandle(), param);
    if (t_hook) UnhookWindowsHookEx(t_hook);
    t_hook = outerHook;
    // The hook clears t_pending only when it subclassed the window.
    bool hooked = t_pending == nullptr;
    t_pending = outerPending;
    t_pendingParent = outerParent;
    t_pendingClass = outerClass;
    if (!h) return FALSE;
    // If the hook did not take the window, it is subclassed here, after creation; the messages
    // sent during creation then went only to the class's own procedure.
    if (!hooked && !m_hWnd) SubclassWindow(h);
    // TRUE only when this object ended up bound to the new window.
    return m_hWnd == h;
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    return ::DestroyWindow(m_hWnd);
}

LRESULT CWnd::Default() {
    // Outside AfxWndProc's dispatch nothing is called.
    if (!t_msg) return 0;
    return DefWindowProc(t_msg->message, t_msg->wParam, t_msg->lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // m_pfnSuper holds the procedure the window had before subclassing, such as a button's.
    if (m_pfnSuper) return ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT r = 0;
    // Messages that no map entry handles get default processing.
    if (!OnWndMsg(message, wParam, lParam, &r)) r = DefWindowProc(message, wParam, lParam);
    return r;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam)) return FALSE;
        *result = 0;
        return TRUE;
    }
    UINT key = message;
    LRESULT r = 0;
    // The seven WM_CTLCOLOR messages share one map key, and r carries the control kind to the
    // handler, from 0 for a message box to 6 for a static control; WM_CTLCOLORBTN gives 3.
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        key = AFX_WM_CTLCOLOR;
        r = message - WM_CTLCOLORMSGBOX;
    }
    const AFX_MSGMAP_ENTRY* e = FindEntry(GetMessageMap(), key, 0, 0);
    // The handler's value in r becomes the result only when the handler reports the message as
    // handled.
    if (!e || !e->pfn(this, wParam, lParam, &r)) return FALSE;
    *result = r;
    return TRUE;
}

// LOWORD is the control or menu id and HIWORD is the notification code.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) { return OnCmdMsg(LOWORD(wParam), HIWORD(wParam)); }

void CWnd::GetWindowText(CString& s) const {
    // The buffer gets n + 1 characters for the terminator, and ReleaseBuffer recomputes the length
    // from it.
    int n = ::GetWindowTextLengthW(m_hWnd);
    ::GetWindowTextW(m_hWnd, s.GetBufferSetLength(n + 1), n + 1);
    s.ReleaseBuffer();
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
    DWORD style = GetStyle();
    DWORD now = (style & ~remove) | add;
    // An unchanged style returns FALSE and writes nothing.
    if (now == style) return FALSE;
    ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, now);
    // Callers pass flags such as SWP_FRAMECHANGED; position, size and z-order are left as they
    // are.
    if (flags) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}

void CWnd::CenterWindow(CWnd* alternateOwner) {
    // The target is the given window if any, else the parent for a child and the owner for a
    // popup.
    HWND center = alternateOwner ? alternateOwner->m_hWnd : nullptr;
    if (!center) {
        DWORD style = GetStyle();
        center = (style & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);
    }
    RECT area;
    // The work area comes from the monitor of the target, else the main window's, else this
    // window's.
    HWND monitorOf = center ? center : (AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : m_hWnd);
    MONITORINFO mi = {sizeof mi};
    GetMonitorInfoW(MonitorFromWindow(monitorOf, MONITOR_DEFAULTTOPRIMARY), &mi);
    area = mi.rcWork;
    RECT me;
    ::GetWindowRect(m_hWnd, &me);
    int w = me.right - me.left, h = me.bottom - me.top;
    RECT around = area;
    bool child = (GetStyle() & WS_CHILD) != 0;
    // A child is centred in its parent's client area and never clamped. A popup centres on its
    // target only when the target is visible and not minimised, and otherwise on the work area.
    if (child) {
        ::GetClientRect(::GetParent(m_hWnd), &around);
        area = around;
    } else if (center && ::IsWindowVisible(center) && !::IsIconic(center)) {
        ::GetWindowRect(center, &around);
    }
    // Around (0,0,1000,800), a window of 300 by 200 gets x = 350 and y = 300.
    int x = (around.left + around.right) / 2 - w / 2;
    int y = (around.top + around.bottom) / 2 - h / 2;
    if (!child) {
        // The left and top clamps come last, so a window larger than the area aligns to its left
        // and top edges.
        if (x + w > area.right) x = area.right - w;
        if (x < area.left) x = area.left;
        if (y + h > area.bottom) y = area.bottom - h;
        if (y < area.top) y = area.top;
    }
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Returns TRUE whatever DoDataExchange does.
BOOL CWnd::UpdateData(BOOL saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
    // Unbound windows get plain default processing.
    if (!wnd) return ::DefWindowProcW(hwnd, message, wParam, lParam);
    // The frame lives on this stack, and t_msg is restored before returning, so nested dispatches
    // unwind in order.
    MsgFrame frame = {message, wParam, lParam, t_msg};
    t_msg = &frame;
    LRESULT r = wnd->WindowProc(message, wParam, lParam);
    t_msg = frame.prev;
    // Acts only if the window is still bound to the same object; a handler may have detached it.
    if (message == WM_NCDESTROY && CWnd::FromHandlePermanent(hwnd) == wnd) {
        // Members destroyed after their window must not touch it again.
        WNDPROC super = wnd->m_pfnSuper;
        if (super) ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, (LONG_PTR)super);
        wnd->Detach();
        // Cleared so that AfxGetMainWnd no longer returns this object.
        if (g_app && g_app->m_pMainWnd == wnd) g_app->m_pMainWnd = nullptr;
        // PostNcDestroy runs after the last use of wnd here, so it may end the object's life.
        wnd->PostNcDestroy();
    }
    return r;
}

// ---- tooltips -----------------------------------------------------------------
BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
    RECT r = {CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT};
    // Setting right and bottom equal to left and top makes CreateEx pass a width and height of 0,
    // at default coordinates.
    r.right = r.left;
    r.bottom = r.top;
    BOOL ok = CWnd::CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | style, r, parent, 0);
    return ok;
}

TTTOOLINFOW CToolTipCtrl::ToolInfo(CWnd* wnd, LPCWSTR text) const {
    TTTOOLINFOW ti = {};
    ti.cbSize = TTTOOLINFOW_V2_SIZE;
    // With TTF_IDISHWND, uId is the tool window's handle and hwnd is its parent.
    ti.uFlags = TTF_IDISHWND;
    ti.hwnd = ::GetParent(wnd->m_hWnd);
    ti.uId = (UINT_PTR)wnd->m_hWnd;
    ti.hinst = AfxGetResourceHandle();
    ti.lpszText = (LPWSTR)text;
    return ti;
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, LPCWSTR text) {
    if (!m_hWnd || !wnd) return FALSE;
    // With no text, LPSTR_TEXTCALLBACKW makes the tooltip ask the parent for text each time it
    // shows.
    TTTOOLINFOW ti = ToolInfo(wnd, text ? text : LPSTR_TEXTCALLBACKW);
    return (BOOL)SendMessage(TTM_ADDTOOLW, 0, (LPARAM)&ti);
}

void CToolTipCtrl::DelTool(CWnd* wnd) {
    if (!m_hWnd || !wnd) return;
    // Deletion matches on hwnd and uId only, so no text is needed.
    TTTOOLINFOW ti = ToolInfo(wnd, nullptr);
    SendMessage(TTM_DELTOOLW, 0, (LPARAM)&ti);
}

void CToolTipCtrl::UpdateTipText(LPCWSTR text, CWnd* wnd) {
    if (!m_hWnd || !wnd) return;
    TTTOOLINFOW ti = ToolInfo(wnd, text);
    SendMessage(TTM_UPDATETIPTEXTW, 0, (LPARAM)&ti);
}

void CToolTipCtrl::RelayEvent(MSG* msg) {
    // Mouse messages passed here let the tooltip see hover and leave.
    if (m_hWnd && msg) SendMessage(TTM_RELAYEVENT, 0, (LPARAM)msg);
}

// ---- dialogs --------------------------------------------------------------------
void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    // A control that is already bound is left alone, so repeated UpdateData calls do not rebind
    // it. An id with no control is skipped.
    if (control.m_hWnd) return;
    HWND h = ::GetDlgItem(dx->m_pDlgWnd->m_hWnd, id);
    if (h) control.SubclassWindow(h);
}

// Routes WM_INITDIALOG to HandleInitDialog, and IDOK and IDCANCEL commands to OnOK and OnCancel.
BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_nIDHelp(templateId), m_lpszTemplateName(MAKEINTRESOURCEW(templateId)), m_pParentWnd(parent) {}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
    // Lets the dialog manager run first (fonts, focus defaults).
    Default();
    // TRUE lets the dialog manager give focus to the first control.
    return OnInitDialog();
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::EndDialog(int result) {
    m_nModalResult = result;
    // Only sets flags; DoModal's loop sees m_bEnded after the current message, then hides and
    // destroys the window.
    m_bEnded = true;
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
    // Keyboard and mouse messages go through IsDialogMessageW for tab navigation and default
    // buttons; everything else is passed on.
    if ((msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) ||
        (msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST))
        return ::IsDialogMessageW(m_hWnd, msg);
    return FALSE;
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Only a dialog not yet attached takes the pending object: while a
    // dialog creates its controls, the object pending is the control's.
    if (t_pending && !CWnd::FromHandlePermanent(hwnd)) {
        CWnd* wnd = t_pending;
        t_pending = nullptr;
        wnd->SubclassWindow(hwnd);
        // Without DS_SETFONT the first message is WM_INITDIALOG itself, which
        // came through the old procedure.
        if (message == WM_INITDIALOG) {
            MsgFrame frame = {message, wParam, lParam, t_msg};
            t_msg = &frame;
            // The return value becomes the dialog procedure's result and decides the default
            // focus.
            BOOL r = static_cast<CDialog*>(wnd)->OnInitDialog();
            t_msg = frame.prev;
            return r;
        }
    }
    // FALSE leaves every other message to the dialog manager; once subclassed, messages reach
    // AfxWndProc first.
    return FALSE;
}

INT_PTR CDialog::DoModal() {
    HINSTANCE res = AfxGetResourceHandle();
    // The template comes from the resource module; if it is missing, -1 is returned before
    // anything changes.
    HRSRC found = FindResourceW(res, m_lpszTemplateName, (LPCWSTR)RT_DIALOG);
    HGLOBAL loaded = found ? LoadResource(res, found) : nullptr;
    const DLGTEMPLATE* tmpl = loaded ? (const DLGTEMPLATE*)LockResource(loaded) : nullptr;
    if (!tmpl) return -1;

    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    // Without a parent the main window owns the dialog, unless this dialog is the main window.
    if (!owner && AfxGetMainWnd() && AfxGetMainWnd() != this) owner = AfxGetMainWnd()->m_hWnd;
    bool ownerDisabled = false;
    // The owner is disabled only if it was enabled, so re-enabling it at the end restores its
    // earlier state.
    if (owner && ::IsWindowEnabled(owner)) {
        ::EnableWindow(owner, FALSE);
        ownerDisabled = true;
    }

    // Reset so each DoModal starts fresh; -1 is returned if the loop ends without EndDialog, for
    // example when the window is destroyed.
    m_bEnded = false;
    m_nModalResult = -1;
    CWnd* outerPending = t_pending;
    t_pending = this;
    HWND h = CreateDialogIndirectParamW(AfxGetInstanceHandle(), tmpl, owner, DialogProc, 0);
    t_pending = outerPending;
    // The loop runs only if the window was created and bound and was not already ended during
    // WM_INITDIALOG.
    if (h && m_hWnd == h && !m_bEnded) {
        // WS_VISIBLE is the first DWORD of both template forms' style word.
        DWORD style = ((const WORD*)tmpl)[1] == 0xFFFF ? ((const DWORD*)tmpl)[3] : tmpl->style;
        // An invisible template is shown later by the loop below.
        bool shown = (style & WS_VISIBLE) != 0;
        MSG msg;
        while (!m_bEnded) {
            // The window is shown the first time the queue is empty, so pending setup messages are
            // handled before it first paints.
            if (!shown && !PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                shown = true;
            }
            // WM_QUIT is posted again so the outer loop also ends, and this modal loop stops.
            if (!GetMessageW(&msg, nullptr, 0, 0)) {
                PostQuitMessage((int)msg.wParam);
                break;
            }
            AfxLockTempMaps();
            bool taken = false;
            HWND main = AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : nullptr;
            // Child controls' messages reach their dialog and its owners too.
            for (HWND w = msg.hwnd; w && !taken; w = ::GetParent(w)) {
                // Offers the message to each bound window from the target up through its parents;
                // the first one that takes it stops the walk, and the walk also stops at the main
                // window.
                if (CWnd* p = CWnd::FromHandlePermanent(w)) taken = p->PreTranslateMessage(&msg) != FALSE;
                if (w == main) break;
            }
            if (!taken) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            AfxUnlockTempMaps();
            // A window destroyed during dispatch was detached at WM_NCDESTROY, which ends the
            // loop.
            if (!m_hWnd) break;
        }
    }
    // The window is hidden, the owner re-enabled and activation handed back to the owner before
    // destruction, so that activation does not move to another window.
    if (h && m_hWnd == h) ::SetWindowPos(h, nullptr, 0, 0, 0, 0,
                                         SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    if (ownerDisabled) ::EnableWindow(owner, TRUE);
    if (owner && h && ::GetActiveWindow() == h) ::SetActiveWindow(owner);
    // A window that was created but not bound is destroyed as well.
    if (h && m_hWnd == h) ::DestroyWindow(h);
    else if (h && ::IsWindow(h)) ::DestroyWindow(h);
    if (!h) return -1;
    return m_nModalResult;
}

// ---- application ------------------------------------------------------------
BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCWSTR appName) {
    // The most recently constructed CWinApp becomes the application.
    g_app = this;
    if (appName) {
        m_strAppName = appName;
    } else {
        wchar_t path[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, path, MAX_PATH);
        CString p(path);
        // ReverseFind gives -1 when there is no backslash, and Mid(0) then keeps the whole name.
        // For example, C:\x\Tool.exe gives Tool.exe and then Tool.
        int slash = p.ReverseFind(L'\\');
        CString name = p.Mid(slash + 1);
        int dot = name.ReverseFind(L'.');
        // dot > 0 keeps a name that starts with its only dot whole.
        m_strAppName = dot > 0 ? name.Left(dot) : name;
    }
    // m_pszAppName points into m_strAppName's buffer, so it stays valid only while m_strAppName is
    // not reassigned.
    m_pszAppName = m_strAppName;
}

CWinApp::~CWinApp() {
    if (g_app == this) g_app = nullptr;
}

HINSTANCE CWinApp::AfxGetResourceHandleImpl() { return AfxGetResourceHandle(); }

int CWinApp::Run() {
    MSG msg;
    // The loop ends on WM_QUIT (0) and on error (-1).
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        AfxLockTempMaps();
        bool taken = false;
        // Unlike DoModal's walk, this one does not stop at the main window.
        for (HWND w = msg.hwnd; w && !taken; w = ::GetParent(w))
            if (CWnd* p = CWnd::FromHandlePermanent(w)) taken = p->PreTranslateMessage(&msg) != FALSE;
        if (!taken) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        AfxUnlockTempMaps();
    }
    return ExitInstance();
}

CWinApp* AfxGetApp() { return g_app; }
CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }
// Always the executable's module, whatever module calls it.
HINSTANCE AfxGetInstanceHandle() { return GetModuleHandleW(nullptr); }
HINSTANCE AfxGetResourceHandle() { return g_resource ? g_resource : GetModuleHandleW(nullptr); }
void AfxSetResourceHandle(HINSTANCE h) { g_resource = h; }

BOOL AfxRegisterClass(WNDCLASSW* wc) {
    WNDCLASSW existing;
    // A class that is already registered returns TRUE without its fields being compared.
    if (GetClassInfoW(wc->hInstance, wc->lpszClassName, &existing)) return TRUE;
    return RegisterClassW(wc) != 0;
}

int AfxMessageBox(LPCWSTR text, UINT type, UINT) {
    HWND owner = AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : nullptr;
    // When the main window is disabled, for instance behind a modal dialog, its last active popup
    // owns the box.
    if (owner && !::IsWindowEnabled(owner)) owner = ::GetLastActivePopup(owner);
    LPCWSTR title = g_app ? g_app->m_pszAppName : nullptr;
    // If the type has no icon bits, the exclamation icon is added.
    if (!(type & MB_ICONMASK)) type |= MB_ICONEXCLAMATION;
    return MessageBoxW(owner, text, title, type);
}
