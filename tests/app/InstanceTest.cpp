// What the desktop program does around its own start: a second start, a
// window titled like the vendor's installer, the background program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/AppHarness.h"
#include "support/SimHal.h"

namespace {

const wchar_t kSetupTitle[] = L"Tessra_DRAM_RGB_AIO Setup";

std::vector<simhal::Call> CreatesOf(const simhal::Config& hal, DWORD pid) {
    std::vector<simhal::Call> out;
    for (const simhal::Call& c : simhal::Only(hal.Calls(), "Create"))
        if (c.pid == pid) out.push_back(c);
    return out;
}

void UseTwoModules(simhal::Config& hal) {
    hal.devices = {{simhal::ModuleXml(8)}, {simhal::ModuleXml(8)}};
    hal.Apply();
}

// A top-level window of this test process, of a class of its own.
HWND MakeWindow(const wchar_t* title, int x) {
    static ATOM cls = [] {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"StartupTestWindow";
        return RegisterClassW(&wc);
    }();
    (void)cls;
    return CreateWindowExW(0, L"StartupTestWindow", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, 20, 300, 120,
                           nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

// The HAL is present, but a window with the installer's title holds the
// start-up, before the bring-up, until it closes.
TEST(SetupWindow, ForeignWindowOfThatTitleHoldsTheStartUpUntilItCloses) {
    simhal::Config hal("foreign");
    UseTwoModules(hal);
    HWND foreign = MakeWindow(kSetupTitle, 10);
    ASSERT_NE(foreign, nullptr);

    app::StartOptions opts;
    opts.waitForWindow = false;
    app::App prismel("foreign", opts);
    std::string why;
    ASSERT_TRUE(prismel.Start(&why)) << why;
    // Held: the window exists hidden, no bring-up has happened.
    EXPECT_TRUE(app::WaitUntil([&] { return app::FindProcessWindow(prismel.Pid(), L"MORVEX") != nullptr; },
                               20000));
    DWORD start = GetTickCount();
    while (GetTickCount() - start < 1500) {
        Pump();
        Sleep(20);
    }
    HWND main = app::FindProcessWindow(prismel.Pid(), L"MORVEX");
    EXPECT_FALSE(main && IsWindowVisible(main));
    EXPECT_TRUE(CreatesOf(hal, prismel.Pid()).empty());
    EXPECT_TRUE(prismel.Running());

    double closed = app::NowMs();
    DestroyWindow(foreign);
    ASSERT_TRUE(prismel.WaitForWindow(20000, &why)) << why;
    std::vector<simhal::Call> creates = CreatesOf(hal, prismel.Pid());
    ASSERT_EQ(creates.size(), 1u);
    EXPECT_GE(creates[0].ms, closed);
    EXPECT_TRUE(IsWindowVisible(prismel.Control(1532)));
}

// A second start finds the first window by its class, brings it to the
// front and ends without a window of its own.
TEST(SingleInstance, SecondStartBringsTheFirstWindowForwardAndExits) {
    simhal::Config hal("second");
    UseTwoModules(hal);
    app::App first("first");
    std::string why;
    ASSERT_TRUE(first.Start(&why)) << why;

    // Something else comes to the front.
    HWND other = MakeWindow(L"other", 40);
    SetForegroundWindow(other);
    Pump();
    ASSERT_TRUE(app::WaitUntil([&] { Pump(); return GetForegroundWindow() == other; }, 5000));

    app::StartOptions opts;
    opts.waitForWindow = false;
    app::App second("second", opts);
    ASSERT_TRUE(second.Start(&why)) << why;
    ASSERT_TRUE(second.WaitExit(20000));
    EXPECT_EQ(second.ExitCode(), 0u);
    EXPECT_EQ(app::FindProcessWindow(second.Pid(), L"MORVEX"), nullptr);
    EXPECT_TRUE(CreatesOf(hal, second.Pid()).empty());

    EXPECT_TRUE(app::WaitUntil([&] { Pump(); return GetForegroundWindow() == first.Window(); }, 5000));
    EXPECT_TRUE(IsWindowVisible(first.Window()));
    EXPECT_TRUE(first.Running());
    RECT r;
    GetWindowRect(first.Window(), &r);
    EXPECT_EQ(r.right - r.left, 800);
    LONG ex = GetWindowLongW(first.Window(), GWL_EXSTYLE);
    EXPECT_FALSE(ex & WS_EX_TOPMOST);
    DestroyWindow(other);
    // Wine 8 ignores SetWindowPlacement on another process's window, so a
    // minimised first window is not restored here; on Windows the second
    // start shows it in its normal place.
}

// The mutex exists but no window of class "MORVEX" does (the first
// instance has none yet, or is ending): the second start ends silently.
TEST(SingleInstance, StartWhileTheMutexExistsWithoutAWindowEndsSilently) {
    simhal::Config hal("mutex");
    UseTwoModules(hal);
    HANDLE mutex = CreateMutexW(nullptr, FALSE, L"Morvex");
    ASSERT_NE(mutex, nullptr);
    ASSERT_NE(GetLastError(), DWORD(ERROR_ALREADY_EXISTS)) << "another Prismel runs";
    app::StartOptions opts;
    opts.waitForWindow = false;
    app::App prismel("mutex", opts);
    std::string why;
    ASSERT_TRUE(prismel.Start(&why)) << why;
    EXPECT_TRUE(prismel.WaitExit(20000));
    EXPECT_EQ(app::FindProcessWindow(prismel.Pid(), L"MORVEX"), nullptr);
    EXPECT_TRUE(prismel.Boxes().empty());
    EXPECT_TRUE(CreatesOf(hal, prismel.Pid()).empty());
    CloseHandle(mutex);

    // Once it is gone, the program starts normally.
    app::App next("mutex-after");
    ASSERT_TRUE(next.Start(&why)) << why;
}

}  // namespace
