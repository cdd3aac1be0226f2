// Runs the real main window inside the test program: its modal loop on the
// test's own thread, while a script on a second thread drives it. The script
// runs code on the window's thread through Call/Start (the selection state
// and the skin buttons' bitmaps belong to that thread) and clicks the
// template's hidden button 1000, which the message map sends to Apply.
#pragma once
#include <windows.h>

#include <functional>
#include <memory>

#include "MorvexDlg.h"

namespace dlv {

// Opens the members that the window's own click handlers set.
class TestDlg : public CMorvexDlg {
public:
    using CMorvexDlg::m_btnModuleCheck;
    using CMorvexDlg::m_btnSync;
    using CMorvexDlg::m_pHal;
    using CMorvexDlg::m_vecModules;
};

class WindowSession {
public:
    WindowSession();
    ~WindowSession();

    // Runs the window until `script` has returned, then ends it. False when
    // the window never came up (the script did not run).
    bool Run(const std::function<void(WindowSession&)>& script);

    TestDlg& Dlg() { return *dlg_; }
    HWND Hwnd() const { return dlg_->GetSafeHwnd(); }

    // Runs fn on the window's thread and waits for it; false when it did not
    // finish in time.
    bool Call(const std::function<void()>& fn, DWORD timeoutMs = 20000);
    // Starts fn on the window's thread; the event is set when it has run.
    std::shared_ptr<void> Start(const std::function<void()>& fn);
    static bool Wait(const std::shared_ptr<void>& started, DWORD timeoutMs);

    // The click of the hidden button 1000, as its parent gets it; returns
    // when the handler has returned (Start: at once).
    std::shared_ptr<void> StartApply();
    bool Apply(DWORD timeoutMs = 20000);

private:
    static LRESULT CALLBACK HelperProc(HWND, UINT, WPARAM, LPARAM);
    HWND helper_ = nullptr;
    std::unique_ptr<TestDlg> dlg_;
};

// Registers the main window's class "MORVEX" as the program's start-up does.
void RegisterMainWindowClass();

}  // namespace dlv
