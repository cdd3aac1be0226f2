// Drives the real Prismel.exe under Wine for the tests of the desktop
// program. Each App runs its own copy of the program in a fresh folder, so
// the INI files beside it are the test's own, on the simulated HAL
// configuration the test has applied (simhal::Config::Apply sets
// TSRSIM_CONFIG, which the program inherits).
//
//   simhal::Config hal("mytest");
//   hal.devices = {{simhal::ModuleXml(8)}};
//   hal.Apply();
//   app::App prismel("mytest");
//   prismel.WriteFile(L"effect.ini", "...");      // optional, before Start
//   ASSERT_TRUE(prismel.Start());                  // waits for the main window
//   prismel.Click(1504);                           // a skin button, by control id
//   app::Box box;
//   if (prismel.WaitForBox(L"写不成功", &box)) prismel.CloseBox(box);
//   prismel.Close();                               // or let the destructor end it
//
// Only one Prismel runs per Wine prefix (its mutex), and its window covers
// the middle of the screen: every test that starts one takes the ctest
// RESOURCE_LOCK "display"; tests whose program reaches the mailslot (the
// background program, or Apply with SYNC on) also take "mailslot".
// Not gtest-based, so a benchmark can use it too.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace app {

// Milliseconds, monotonic (the clock of the simulated HAL's call log).
double NowMs();
// Polls until `done` answers true or the time is up; returns the last answer.
bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs, DWORD pollMs = 10);

// The built programs beside the running test program.
std::wstring BuiltPrismelPath();
std::wstring BuiltServicePath();

// A top-level dialog box of a process (message boxes among them).
struct Box {
    HWND hwnd = nullptr;
    std::wstring title;
    std::wstring text;  // its first non-empty static text
};
std::vector<Box> Boxes(DWORD pid);

// A window's text (also another process's window), bounded.
std::wstring WindowText(HWND hwnd);

// Top-level window of the given class (any title) that belongs to pid.
HWND FindProcessWindow(DWORD pid, const wchar_t* className);
// Top-level windows of that class (exact name) that belong to pid.
std::vector<HWND> WindowsOf(DWORD pid, const wchar_t* className, bool visibleOnly);

// Differing pixels between the screen at (left, top) and the bitmap, over
// its top-left cx × cy pixels (0: the bitmap's width or height); -1 without
// a bitmap.
int CompareScreenWithBitmap(HBITMAP bmp, int left, int top, int cx = 0, int cy = 0);

// Process ids whose program file lies in `dir`.
std::vector<DWORD> ProcessesIn(const std::wstring& dir);
// Ends every process whose program file lies in `dir`; waits for them.
void EndProcessesIn(const std::wstring& dir);

// SendMessageTimeout to another process's window, bounded even where the
// 32-bit Wine under qemu loses the wakeup of a sent message (seen: the
// program idle in GetMessage, the sender past its timeout): after 2 s
// without an answer the message is sent again from a new thread. For
// messages that may arrive twice. False when none was answered in time.
bool SendAndWait(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, DWORD timeoutMs, DWORD_PTR* result);

// Puts this test program into a job that ends with it, so every program it
// starts (and what those start) ends when it does, even when ctest kills it
// at its time limit: Wine's programs outlive their Unix parent, and a
// leftover Prismel.exe would hold the prefix's single-instance mutex for
// every later case. Called by the harnesses before they start a program.
void KeepChildrenWithThisProcess();

// Ends every Prismel.exe of earlier cases still running in the prefix
// (copies in %TEMP%\prismel-*) and names them on stderr; returns how many.
int EndStrayPrograms();

struct StartOptions {
    bool withService = false;  // copy "Prismel Service.exe" beside it too
    bool waitForWindow = true;
    DWORD timeoutMs = 30000;   // for the main window
    std::wstring workDir;      // current directory of the program; default: its own folder
};

class App {
public:
    // Makes the folder (%TEMP%\prismel-<name>-<pid>-<tick>) and copies
    // Prismel.exe into it.
    explicit App(const std::string& name, const StartOptions& options = StartOptions());
    ~App();  // ends the program and everything started from its folder
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    std::wstring Dir() const { return dir_; }
    std::wstring ExePath() const { return dir_ + L"\\Prismel.exe"; }
    // Writes a file beside the program (bytes as given).
    void WriteFile(const std::wstring& name, const std::string& bytes) const;
    std::string ReadFile(const std::wstring& name) const;

    // Starts the copy and, unless told otherwise, waits for its visible main
    // window of class "MORVEX". False (with the reason in *why) when the
    // program could not start, ended early or showed no window in time.
    bool Start(std::string* why = nullptr);
    // Waits for the visible main window of this process.
    bool WaitForWindow(DWORD timeoutMs, std::string* why = nullptr);

    DWORD Pid() const { return pi_.dwProcessId; }
    HANDLE Process() const { return pi_.hProcess; }
    bool Running() const;
    // Waits for the process to end; true when it has.
    bool WaitExit(DWORD timeoutMs);
    DWORD ExitCode() const;

    HWND Window() const { return hwnd_; }
    HWND Control(int id) const { return GetDlgItem(hwnd_, id); }
    // Window rectangle of a control in the main window's client coordinates.
    RECT ControlRect(int id) const;

    // Differing pixels between the control as shown on the screen and the
    // program's bitmap resource (-1 when either is missing). The window must
    // be on top: hold the display.
    int CompareControlWithBitmap(int id, int bitmapId) const;
    // Waits until the control shows that bitmap exactly.
    bool WaitForControlBitmap(int id, int bitmapId, DWORD timeoutMs = 5000) const;
    // The same for any window of the program (a dialog's control, say),
    // over its top-left cx × cy pixels (0: the bitmap's width or height).
    int CompareWindowWithBitmap(HWND w, int bitmapId, int cx = 0, int cy = 0) const;
    bool WaitForWindowBitmap(HWND w, int bitmapId, DWORD timeoutMs = 5000) const;

    // The main window's pixels as shown on the screen (0x00RRGGBB, rows top
    // down) for a rectangle in its client coordinates. Hold the display.
    std::vector<DWORD> ClientPixels(const RECT& r) const;

    // Every tool of the program's tooltip controls: the window it covers
    // (its id is the window handle) and its text.
    struct Tool {
        HWND hwnd = nullptr;
        std::wstring text;
    };
    std::vector<Tool> Tools() const;

    LRESULT Send(UINT msg, WPARAM wp = 0, LPARAM lp = 0) const;
    bool Post(UINT msg, WPARAM wp = 0, LPARAM lp = 0) const;
    // Posts the click a skin button (or notify static) posts: WM_COMMAND with
    // the control id, BN_CLICKED and the control's handle. False when the
    // control does not exist.
    bool Click(int id) const;
    // Returns once the window has handled everything posted to it before
    // (bounded); false when it did not in time.
    bool Sync(DWORD timeoutMs = 10000) const;
    // RedrawWindow on one of the program's windows (the main window when
    // null). With RDW_UPDATENOW it waits for the program's paint, so it runs
    // on a thread of its own and gives up after the time: a stuck program
    // fails the case instead of holding it until ctest ends it.
    bool Redraw(HWND w, UINT flags, DWORD timeoutMs = 10000) const;

    std::vector<Box> Boxes() const { return app::Boxes(Pid()); }
    bool WaitForBox(const std::wstring& text, Box* box, DWORD timeoutMs = 10000) const;
    static void CloseBox(const Box& box);

    // Asks the window to close (WM_CLOSE) and waits; then ends the process
    // if it still runs. Also ends what was started from its folder.
    void Close(DWORD timeoutMs = 10000);
    void Kill();

private:
    std::wstring dir_;
    StartOptions options_;
    PROCESS_INFORMATION pi_ = {};
    HWND hwnd_ = nullptr;
};

}  // namespace app
