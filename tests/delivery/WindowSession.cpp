/*
 * Lets a test thread run code on the thread that runs the dialog's modal loop. A message-only
 * helper window created on that thread receives kRunTask posts, each carrying a Task whose event
 * is set once its function has run. Start posts a task, Wait blocks on its event, and Call does
 * both. Run pumps the dialog on the calling thread while a driver thread waits for the window,
 * runs the script, clears leftover message boxes and ends the dialog.
 */
#include "WindowSession.h"

#include "ServiceHarness.h"

#include <thread>

namespace dlv {

namespace {

const UINT kRunTask = WM_APP + 77;

struct Task {
    std::function<void()> fn;
    // Manual-reset, so the event stays set for any number of later waits.
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ~Task() { CloseHandle(done); }
};

}  // namespace

void RegisterMainWindowClass() {
    WNDCLASSW wc = {};
    if (GetClassInfoW(GetModuleHandleW(nullptr), L"MORVEX", &wc)) return;
    // Copies the dialog class "#32770", so "MORVEX" gets the same window procedure and settings
    // under a new name.
    GetClassInfoW(nullptr, L"#32770", &wc);
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"MORVEX";
    RegisterClassW(&wc);
}

LRESULT CALLBACK WindowSession::HelperProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kRunTask) {
        auto* held = reinterpret_cast<std::shared_ptr<Task>*>(lParam);
        // lParam owns a heap copy of the shared_ptr. Taking it here keeps the Task alive while fn
        // runs, even if the poster's Wait has already given up and dropped its reference.
        std::shared_ptr<Task> task = *held;
        delete held;
        task->fn();
        SetEvent(task->done);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

WindowSession::WindowSession() {
    RegisterMainWindowClass();
    WNDCLASSW wc = {};
    wc.lpfnWndProc = HelperProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"PrismelTestHelper";
    RegisterClassW(&wc);
    // HWND_MESSAGE makes an invisible window whose posted messages are dispatched by any message
    // loop on this thread, DoModal's included.
    helper_ = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance,
                              nullptr);
    dlg_.reset(new TestDlg());
}

WindowSession::~WindowSession() {
    if (helper_) DestroyWindow(helper_);
}

std::shared_ptr<void> WindowSession::Start(const std::function<void()>& fn) {
    auto task = std::make_shared<Task>();
    task->fn = fn;
    PostMessageW(helper_, kRunTask, 0, reinterpret_cast<LPARAM>(new std::shared_ptr<Task>(task)));
    return task;
}

bool WindowSession::Wait(const std::shared_ptr<void>& started, DWORD timeoutMs) {
    auto* task = static_cast<Task*>(started.get());
    return WaitForSingleObject(task->done, timeoutMs) == WAIT_OBJECT_0;
}

bool WindowSession::Call(const std::function<void()>& fn, DWORD timeoutMs) { return Wait(Start(fn), timeoutMs); }

std::shared_ptr<void> WindowSession::StartApply() {
    return Start([this] {
        HWND button = ::GetDlgItem(Hwnd(), 1000);
        ::SendMessageW(Hwnd(), WM_COMMAND, MAKEWPARAM(1000, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    });
}

bool WindowSession::Apply(DWORD timeoutMs) { return Wait(StartApply(), timeoutMs); }

bool WindowSession::Run(const std::function<void(WindowSession&)>& script) {
    bool up = false;
    std::thread driver([&] {
        // The window is up once its modal loop runs our first task.
        up = svc::WaitUntil([&] { return Call([] {}, 200) && Hwnd() && IsWindowVisible(Hwnd()); }, 30000, 10);
        if (up) script(*this);
        // Boxes a failed script left open would hold the window's thread.
        for (int i = 0; i < 5 && !svc::Boxes(GetCurrentProcessId()).empty(); ++i) {
            for (const svc::Box& box : svc::Boxes(GetCurrentProcessId())) svc::CloseBox(box);
            Sleep(300);
        }
        // EndDialog must run on the window's thread; if that call times out, WM_CLOSE is posted
        // instead.
        if (!Call([this] { if (Hwnd()) dlg_->EndDialog(IDCANCEL); }, 20000)) PostMessageW(Hwnd(), WM_CLOSE, 0, 0);
    });
    // As the program's start-up makes it: the main window of the application.
    if (CWinApp* app = AfxGetApp()) app->m_pMainWnd = dlg_.get();
    dlg_->DoModal();
    driver.join();
    return up;
}

}  // namespace dlv
