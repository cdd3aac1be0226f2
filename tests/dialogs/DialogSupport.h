// Driving the information and settings dialogs of the real program: finding
// them, clicking their skin buttons, knowing when a click has been handled,
// and the registry pieces the tests change.
#pragma once
#include <windows.h>

#include <string>

#include "support/AppHarness.h"

namespace dialogs {

const int kFirstButton = 1500, kSecondButton = 1501, kStatusText = 1004;
const int kInfoButton = 1503, kSettingsButton = 1550, kEnglishButton = 1519;

// The folder of the running test program (the built programs lie there).
std::wstring SelfDir();

// The open dialog of the program (a visible "#32770" window), or NULL.
HWND OpenDialog(const app::App& a);
HWND WaitForDialog(const app::App& a, DWORD timeoutMs = 20000);
// Waits until the program has no dialog open any more.
bool WaitForDialogGone(const app::App& a, DWORD timeoutMs = 20000);

// Posts the click a skin button posts to its dialog.
bool ClickIn(HWND dialog, int id);
// Returns once everything posted to the program's thread before has been
// handled (the harness's posted marker: the download inside a check
// handles no posted message) and the dialog has painted (bounded).
bool Settled(const app::App& a, HWND dialog, DWORD timeoutMs = 60000);

// The window's rectangle in its dialog's client coordinates.
RECT RectInParent(HWND w);

// The registry view of the program this test runs (the build's own bitness)
// and the other one.
REGSAM ProgramView();
REGSAM OtherView();

const wchar_t kRunKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
// TRUE with its data when the value "Prismel" exists in that view.
bool ReadAutoStart(REGSAM view, std::wstring* data);
void WriteAutoStart(REGSAM view, const std::wstring& data);
void DeleteAutoStart(REGSAM view);

// Sets the http handler of the prefix (both views) to a command; restores
// what was there when it goes.
class HttpHandler {
public:
    explicit HttpHandler(const std::wstring& command);
    ~HttpHandler();

private:
    struct Saved {
        REGSAM view;
        bool existed;
        std::wstring value;
    } saved_[2];
};

// A copy of UrlRecorder.exe in a folder of its own, registered as the http
// handler while it lives.
class Recorder {
public:
    Recorder();
    ~Recorder();
    std::wstring ExePath() const { return dir_ + L"\\UrlRecorder.exe"; }
    // Lines it has recorded so far.
    std::vector<std::string> Opened() const;
    // Waits until `count` addresses are recorded and no copy still runs.
    bool WaitForOpened(size_t count, DWORD timeoutMs = 20000) const;
    // True once no copy of the recorder runs.
    bool Idle(DWORD timeoutMs = 20000) const;

private:
    std::wstring dir_;
    HttpHandler* handler_ = nullptr;
};

}  // namespace dialogs
