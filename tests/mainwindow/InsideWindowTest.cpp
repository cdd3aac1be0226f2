// The real main window inside this test program, for what cannot be
// reached or told apart from outside: the show command of the minimise
// button (both minimise the window under Wine's virtual desktop), the drag
// strip while the cursor cannot be read, commands that name no window while
// a field is missing (the running program has every field), and control
// colours asked without a DC (Wine answers no WM_CTLCOLOR* sent from another
// process). The window runs on the simulated HAL; what it did is read from
// its state on its own thread.
#include "SelectionState.h"
#include "ServiceHarness.h"
#include "WindowSession.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using dlv::WindowSession;

const int kMinimize = 1501, kInfo = 1503, kFirstEffect = 1504, kSettings = 1550, kInfoText = 1004, kBar = 1013, kLed1 = 1014;

// Points this program's import of a user32 function at a stand-in while it
// lives: the window's code, linked into this program, calls through it.
class ImportPatch {
public:
    ImportPatch(const char* name, void* standIn) {
        auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
        auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
        const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        for (auto* imp = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); imp->Name && !slot_;
             ++imp) {
            if (_stricmp(reinterpret_cast<char*>(base + imp->Name), "user32.dll") != 0 || !imp->OriginalFirstThunk)
                continue;
            auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + imp->OriginalFirstThunk);
            auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + imp->FirstThunk);
            for (; names->u1.AddressOfData; ++names, ++slots) {
                if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
                auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
                if (std::strcmp(reinterpret_cast<char*>(byName->Name), name) == 0) {
                    slot_ = reinterpret_cast<void**>(&slots->u1.Function);
                    break;
                }
            }
        }
        if (slot_) original_ = Exchange(standIn);
    }
    ~ImportPatch() {
        if (slot_) Exchange(original_);
    }
    bool Active() const { return slot_ != nullptr; }

private:
    void* Exchange(void* to) {
        DWORD was = 0;
        VirtualProtect(slot_, sizeof *slot_, PAGE_READWRITE, &was);
        void* old = *slot_;
        *slot_ = to;
        VirtualProtect(slot_, sizeof *slot_, was, &was);
        return old;
    }
    void** slot_ = nullptr;
    void* original_ = nullptr;
};

// A fresh start of the selection state, as a new process of the program has
// it (the cases of this program may share one process).
void FreshSelectionState() {
    g_bHalReady = 1;
    g_bBar = 1;
    int* leds[8] = {&g_bLed1, &g_bLed2, &g_bLed3, &g_bLed4, &g_bLed5, &g_bLed6, &g_bLed7, &g_bLed8};
    for (int* led : leds) *led = 0;
    g_nEffect = 0;
    g_nEffectButton = 0;
}

// The current target: 0 for the bar, 1..8 for an LED, -1 unless exactly one
// flag is set.
int Target() {
    const int flags[9] = {g_bBar, g_bLed1, g_bLed2, g_bLed3, g_bLed4, g_bLed5, g_bLed6, g_bLed7, g_bLed8};
    int target = -1, set = 0;
    for (int i = 0; i < 9; ++i)
        if (flags[i] == 1) {
            target = i;
            ++set;
        }
    return set == 1 ? target : -1;
}

std::string CaseName() {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& ch : name)
        if (ch == '/') ch = '-';
    return "inside-" + name;
}

// Wine's debugger can end a program that faulted with exit code 0 (seen
// for a fault in the settings dialog), which ctest takes for a pass: a
// fault in the window fails the case instead.
LONG WINAPI FailOnFault(EXCEPTION_POINTERS* e) {
    fprintf(stderr, "fault 0x%08lX at %p in the window's code\n", e->ExceptionRecord->ExceptionCode,
            e->ExceptionRecord->ExceptionAddress);
    fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

// The window on a HAL of one 8-LED module, or on one whose creation fails.
struct Inside {
    std::unique_ptr<simhal::Config> hal;
    WindowSession ui;

    explicit Inside(bool halReady) {
        hal.reset(new simhal::Config(CaseName()));
        if (halReady) hal->devices = {simhal::Device{simhal::ModuleXml(8)}};
        hal->createFails = !halReady;
        hal->Apply();
        FreshSelectionState();
        SetUnhandledExceptionFilter(FailOnFault);
    }
    void Run(const std::function<void(WindowSession&)>& script) {
        EXPECT_TRUE(ui.Run(script)) << "the main window did not come up";
    }
};

// The click a skin button or a notify static gives its parent; on the
// window's thread.
void ClickOn(HWND dlg, int id) {
    ::SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dlg, id)));
}

// ---- minimise: the show command by regime ---------------------------------------

struct MinimiseCase {
    const char* name;
    bool halReady;
    int showCommand;
};
void PrintTo(const MinimiseCase& c, std::ostream* os) { *os << c.name; }
class Minimise : public ::testing::TestWithParam<MinimiseCase> {};

HWND t_watched = nullptr;
std::vector<int>* t_minMax = nullptr;

// The system tells a CBT hook the show command of every minimise.
LRESULT CALLBACK MinMaxHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_MINMAX && reinterpret_cast<HWND>(wParam) == t_watched && t_minMax)
        t_minMax->push_back(LOWORD(lParam));
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// With the HAL ready the button minimises and keeps the window active
// (SW_SHOWMINIMIZED); without it the next window takes the activation
// (SW_MINIMIZE).
TEST_P(Minimise, ShowCommandFollowsTheRegime) {
    const MinimiseCase& c = GetParam();
    Inside w(c.halReady);
    w.Run([&](WindowSession& ui) {
        std::vector<int> commands;
        int ready = -1;
        ASSERT_TRUE(ui.Call([&] {
            ready = g_bHalReady;
            t_watched = ui.Hwnd();
            t_minMax = &commands;
            HHOOK hook = SetWindowsHookExW(WH_CBT, MinMaxHook, nullptr, GetCurrentThreadId());
            ClickOn(ui.Hwnd(), kMinimize);
            if (hook) UnhookWindowsHookEx(hook);
            t_minMax = nullptr;
        }));
        ASSERT_EQ(ready, c.halReady ? 1 : 0);
        EXPECT_TRUE(svc::WaitUntil([&] { return IsIconic(ui.Hwnd()) != FALSE; }, 5000));
        EXPECT_EQ(commands, std::vector<int>{c.showCommand});
    });
}

INSTANTIATE_TEST_SUITE_P(Regimes, Minimise,
                         ::testing::Values(MinimiseCase{"HalReady", true, SW_SHOWMINIMIZED},
                                           MinimiseCase{"HalNotReady", false, SW_MINIMIZE}),
                         [](const ::testing::TestParamInfo<MinimiseCase>& i) { return std::string(i.param.name); });

// ---- drag strip: cursor and message point -------------------------------------------

struct HitCase {
    const char* name;
    bool cursorRead;  // GetCursorPos succeeds
    int cursorD;      // the cursor this many pixels below the window's top
    int pointD;       // the message's point
    LRESULT want;
};
void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }
class HitTest : public ::testing::TestWithParam<HitCase> {};

bool t_cursorRead = true;
POINT t_cursor = {};

BOOL WINAPI StandInCursorPos(LPPOINT p) {
    if (!t_cursorRead) {
        // A failed read leaves the point undefined; a far-off one shows it.
        *p = {-30000, -30000};
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    *p = t_cursor;
    return TRUE;
}

// The strip (1 to 20 pixels below the top) goes by the cursor while it can
// be read, and by the message's point when it cannot (a lock screen or an
// elevation prompt has the input desktop).
TEST_P(HitTest, StripByCursorElseByTheMessagePoint) {
    const HitCase& c = GetParam();
    Inside w(true);
    w.Run([&](WindowSession& ui) {
        LRESULT hit = -1;
        bool patched = false;
        ASSERT_TRUE(ui.Call([&] {
            ImportPatch patch("GetCursorPos", reinterpret_cast<void*>(&StandInCursorPos));
            patched = patch.Active();
            RECT r;
            ::GetWindowRect(ui.Hwnd(), &r);
            // x 300: the window's own background, no control there.
            t_cursorRead = c.cursorRead;
            t_cursor = {r.left + 300, r.top + c.cursorD};
            hit = ::SendMessageW(ui.Hwnd(), WM_NCHITTEST, 0, MAKELPARAM(r.left + 300, r.top + c.pointD));
        }));
        ASSERT_TRUE(patched) << "no import of GetCursorPos to stand in for";
        EXPECT_EQ(hit, c.want);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HitTest,
    ::testing::Values(HitCase{"UnreadCursorPointInStrip", false, 0, 10, HTCAPTION},
                      HitCase{"UnreadCursorPointBelowStrip", false, 0, 30, HTCLIENT},
                      HitCase{"CursorInStripPointBelow", true, 10, 30, HTCAPTION},
                      HitCase{"CursorBelowPointInStrip", true, 30, 10, HTCLIENT}),
    [](const ::testing::TestParamInfo<HitCase>& i) { return std::string(i.param.name); });

// ---- a command without a window while a field is missing ---------------------------

struct MissingCase {
    const char* name;
    int field;  // destroyed before the command
};
void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }
class MissingField : public ::testing::TestWithParam<MissingCase> {};

// LED 2 is the target; with a field's window gone, a command with LPARAM 0
// (as menus and accelerators send) and that field's id runs no branch: the
// target stays.
TEST_P(MissingField, CommandWithoutAWindowRunsNothing) {
    const MissingCase& c = GetParam();
    Inside w(true);
    w.Run([&](WindowSession& ui) {
        int before = -2, after = -2;
        bool gone = false;
        ASSERT_TRUE(ui.Call([&] {
            ClickOn(ui.Hwnd(), kFirstEffect);
            ClickOn(ui.Hwnd(), kLed1 + 1);
            before = Target();
            ::DestroyWindow(::GetDlgItem(ui.Hwnd(), c.field));
            gone = ::GetDlgItem(ui.Hwnd(), c.field) == nullptr;
        }));
        ASSERT_EQ(before, 2);
        ASSERT_TRUE(gone);
        ASSERT_TRUE(PostMessageW(ui.Hwnd(), WM_COMMAND, MAKEWPARAM(c.field, STN_CLICKED), 0));
        // Posted before this task, so handled before it runs.
        ASSERT_TRUE(ui.Call([&] { after = Target(); }));
        EXPECT_EQ(after, 2);
    });
}

INSTANTIATE_TEST_SUITE_P(Fields, MissingField,
                         ::testing::Values(MissingCase{"Bar", kBar}, MissingCase{"Led5", kLed1 + 4},
                                           MissingCase{"Led8", kLed1 + 7}),
                         [](const ::testing::TestParamInfo<MissingCase>& i) { return std::string(i.param.name); });

// ---- the selection frame without a DC ------------------------------------------------

HDC WINAPI NoDc(HWND) { return nullptr; }

// While no DC can be had, a click on a field still makes it the target; the
// frame is left out.
TEST(FrameWithoutADc, FieldClickStillSetsTheTarget) {
    Inside w(true);
    w.Run([&](WindowSession& ui) {
        int target = -1;
        bool patched = false;
        ASSERT_TRUE(ui.Call([&] { ClickOn(ui.Hwnd(), kFirstEffect); }));
        ASSERT_TRUE(ui.Call([&] {
            ImportPatch patch("GetDC", reinterpret_cast<void*>(&NoDc));
            patched = patch.Active();
            ClickOn(ui.Hwnd(), kLed1 + 2);
            target = Target();
        }));
        ASSERT_TRUE(patched) << "no import of GetDC to stand in for";
        EXPECT_EQ(target, 3);
    });
}

// ---- control colours without a DC ----------------------------------------------------

struct NullDcCase {
    const char* name;
    int dialog;     // button of the dialog asked (settings or information), 0 for the main window
    int effect;     // effect button clicked first, 0 for none
    UINT msg;
    int control;     // asked about: 0 the window itself, -1 its first child, else the control id
    bool nullBrush;  // the answer is the stock null brush, else any brush
};
void PrintTo(const NullDcCase& c, std::ostream* os) { *os << c.name; }
class NullDc : public ::testing::TestWithParam<NullDcCase> {};

// A WM_CTLCOLOR* message may come without a DC: the window answers it and
// goes on.
TEST_P(NullDc, ControlColourWithoutADcIsAnswered) {
    const NullDcCase& c = GetParam();
    Inside w(true);
    w.Run([&](WindowSession& ui) {
        if (c.effect) ASSERT_TRUE(ui.Call([&] { ClickOn(ui.Hwnd(), c.effect); }));
        HWND window = ui.Hwnd();
        std::shared_ptr<void> dialog;
        if (c.dialog) {
            // Its click runs the dialog's modal loop, which runs our tasks.
            dialog = ui.Start([&] { ClickOn(ui.Hwnd(), c.dialog); });
            ASSERT_TRUE(svc::WaitUntil([&] { return !svc::Boxes(GetCurrentProcessId()).empty(); }, 10000))
                << "no dialog";
            window = svc::Boxes(GetCurrentProcessId()).front().hwnd;
        }
        HWND control = c.control == 0  ? window
                       : c.control < 0 ? GetWindow(window, GW_CHILD)
                                       : GetDlgItem(window, c.control);
        ASSERT_NE(control, nullptr);
        LRESULT brush = 0;
        EXPECT_TRUE(ui.Call([&] { brush = ::SendMessageW(window, c.msg, 0, reinterpret_cast<LPARAM>(control)); }));
        if (c.nullBrush)
            EXPECT_EQ(brush, reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH)));
        else
            EXPECT_NE(brush, 0) << "no brush in the answer";
        if (dialog) {
            PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
            EXPECT_TRUE(WindowSession::Wait(dialog, 10000)) << "the dialog did not close";
        }
    });
}

INSTANTIATE_TEST_SUITE_P(
    Windows, NullDc,
    ::testing::Values(NullDcCase{"MainWindow", 0, 0, WM_CTLCOLORDLG, 0, false},
                      NullDcCase{"ValueText", 0, 0, WM_CTLCOLORSTATIC, 1007, true},
                      NullDcCase{"BarField", 0, 0, WM_CTLCOLORSTATIC, kBar, true},
                      NullDcCase{"LedField", 0, 0, WM_CTLCOLORSTATIC, kLed1, true},
                      NullDcCase{"WheelWhileFramed", 0, kFirstEffect, WM_CTLCOLORSTATIC, 1010, false},
                      NullDcCase{"EffectButton", 0, 0, WM_CTLCOLORBTN, kFirstEffect, false},
                      NullDcCase{"SettingsDialog", kSettings, 0, WM_CTLCOLORDLG, 0, false},
                      NullDcCase{"SettingsButton", kSettings, 0, WM_CTLCOLORBTN, -1, false},
                      NullDcCase{"InfoDialog", kInfo, 0, WM_CTLCOLORDLG, 0, false},
                      NullDcCase{"InfoText", kInfo, 0, WM_CTLCOLORSTATIC, kInfoText, true}),
    [](const ::testing::TestParamInfo<NullDcCase>& i) { return std::string(i.param.name); });

}  // namespace
