/*
 * Starts a copy of the program in a fresh temp folder for each App and drives it from outside
 * through window messages, screen captures and the remote process's memory. Free helpers find a
 * process's windows by class, read window text, list running processes by image path and end them.
 * App combines these with its own PROCESS_INFORMATION and the main-window handle that Start or
 * WaitForWindow finds; the window, pixel and message calls need that handle. A folder list shared
 * by every App in this process lets EndStrayPrograms end leftover copies while sparing live ones.
 * Sends that might hang go through RunBounded and SendUntilAnswered, which wait on a separate
 * thread and abandon it when time runs out.
 */
#include "AppHarness.h"

#include <commctrl.h>
#include <psapi.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <utility>

namespace app {

// Converts the performance counter to milliseconds; the static's initializer queries the frequency
// once, on the first call.
double NowMs() {
    static LARGE_INTEGER freq = [] { LARGE_INTEGER f; QueryPerformanceFrequency(&f); return f; }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) * 1000.0 / double(freq.QuadPart);
}

// Checks done once more after the deadline, so a condition met during the last sleep still counts;
// the unsigned subtraction stays right when the tick count wraps.
bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs, DWORD pollMs) {
    DWORD start = GetTickCount();
    for (;;) {
        if (done()) return true;
        if (GetTickCount() - start >= timeoutMs) return done();
        Sleep(pollMs);
    }
}

namespace {

// Thread entry for RunBounded: it owns the heap function and deletes it after running, even when
// the waiter has already given up.
DWORD WINAPI RunThread(void* param) {
    std::function<void()>* fn = static_cast<std::function<void()>*>(param);
    (*fn)();
    delete fn;
    return 0;
}

// Runs fn on a thread of its own and waits for it at most timeoutMs; true
// when it finished. A call given up on keeps running on its own: fn must
// own (or share) everything it touches.
bool RunBounded(std::function<void()> fn, DWORD timeoutMs) {
    // Moved to the heap because the thread may outlive this call; ownership passes to RunThread
    // once the thread exists.
    auto* owned = new std::function<void()>(std::move(fn));
    HANDLE t = CreateThread(nullptr, 0, RunThread, owned, 0, nullptr);
    if (!t) {
        // No thread took it, so it is freed here and the call counts as not finished.
        delete owned;
        return false;
    }
    const bool done = WaitForSingleObject(t, timeoutMs) == WAIT_OBJECT_0;
    // Closing the handle does not stop the thread; an abandoned call keeps running.
    CloseHandle(t);
    return done;
}

// Outcome of one send: SendMessageTimeout's return, the message result, and the buffer WM_GETTEXT
// fills; 512 characters hold the 511 that TextOf asks for plus the terminator.
struct Sent {
    LRESULT ok = 0;
    DWORD_PTR result = 0;
    wchar_t text[512] = {};
};

// Sends from a thread of its own, again from a new one after 2 s without an
// answer, until one is answered or the time is up. With intoText the
// message's LPARAM is the send's own text buffer (WM_GETTEXT).
bool SendUntilAnswered(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool intoText, DWORD timeoutMs, Sent* answer) {
    // The first attempt runs even with a zero timeout. Example with timeoutMs 4000: attempt 0
    // waits 2000, attempt 1 (spent about 2000, left 2000) waits 2000, attempt 2 finds spent at or
    // above 4000 and returns false.
    const DWORD start = GetTickCount();
    for (int attempt = 0;; ++attempt) {
        const DWORD spent = GetTickCount() - start;
        if (attempt > 0 && spent >= timeoutMs) return false;
        // A fresh Sent per attempt, shared with its thread, so an abandoned send that answers
        // later writes into its own buffer and not one the caller reads.
        auto sent = std::make_shared<Sent>();
        const DWORD left = spent < timeoutMs ? timeoutMs - spent : 0;
        const bool answered = RunBounded(
            [=] {
                LPARAM arg = intoText ? reinterpret_cast<LPARAM>(sent->text) : lp;
                // Each thread waits up to 60 s itself; the outer 2 s bound only decides when to
                // try again, so an earlier send may still deliver and the message can arrive more
                // than once.
                sent->ok = SendMessageTimeoutW(hwnd, msg, wp, arg, SMTO_NORMAL, 60000, &sent->result);
            },
            left < 2000 ? left : 2000);
        if (answered) {
            *answer = *sent;
            // Answered in time but failed inside SendMessageTimeout still counts as false.
            return sent->ok != 0;
        }
        fprintf(stderr, "message 0x%X not answered within 2 s: sent again\n", msg);
    }
}

}  // namespace

// The result is written only when an answer came.
bool SendAndWait(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, DWORD timeoutMs, DWORD_PTR* result) {
    Sent answer;
    if (!SendUntilAnswered(hwnd, msg, wp, lp, false, timeoutMs, &answer)) return false;
    if (result) *result = answer.result;
    return true;
}

namespace {

// Folder of the running test program, without the trailing separator.
std::wstring SelfDir() {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self);
    // With no separator, npos makes substr return the whole path.
    return path.substr(0, path.find_last_of(L"\\/"));
}

// The first call measures the UTF-8 length and the second fills; an empty input skips both, since
// a zero-length conversion reports failure.
std::string Narrow(const std::wstring& w) {
    if (w.empty()) return std::string();
    int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), &s[0], n, nullptr, nullptr);
    return s;
}

// Per-character lowercasing for case-insensitive path comparisons.
std::wstring Lower(std::wstring s) {
    for (wchar_t& c : s) c = towlower(c);
    return s;
}

// Bounded at 4 s; the empty string stands both for a window without text and for no answer.
std::wstring TextOf(HWND hwnd) {
    Sent answer;
    return SendUntilAnswered(hwnd, WM_GETTEXT, 511, 0, true, 4000, &answer) ? answer.text : L"";
}

// EnumChildWindows callback: it compares the class case-insensitively, passes over empty statics
// and returns FALSE to stop the walk at the first Static with text.
BOOL CALLBACK FirstStaticText(HWND child, LPARAM param) {
    wchar_t cls[64] = {};
    GetClassNameW(child, cls, 64);
    if (_wcsicmp(cls, L"Static") == 0) {
        std::wstring t = TextOf(child);
        if (!t.empty()) {
            *reinterpret_cast<std::wstring*>(param) = t;
            return FALSE;
        }
    }
    return TRUE;
}

// Filter and result for CollectWindows, passed through the LPARAM.
struct WindowSearch {
    DWORD pid;
    const wchar_t* className;
    bool visibleOnly;
    std::vector<HWND> found;
};

// Keeps windows of the process whose class matches exactly, case included, and that are visible
// when asked; it always returns TRUE, so every top-level window is checked.
BOOL CALLBACK CollectWindows(HWND hwnd, LPARAM param) {
    WindowSearch* s = reinterpret_cast<WindowSearch*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid != s->pid) return TRUE;
    wchar_t cls[64] = {};
    GetClassNameW(hwnd, cls, 64);
    if (wcscmp(cls, s->className) == 0 && (!s->visibleOnly || IsWindowVisible(hwnd))) s->found.push_back(hwnd);
    return TRUE;
}

}  // namespace

// Results keep EnumWindows' order, which FindProcessWindow relies on by taking the first.
std::vector<HWND> WindowsOf(DWORD pid, const wchar_t* className, bool visibleOnly) {
    WindowSearch s{pid, className, visibleOnly, {}};
    EnumWindows(CollectWindows, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

std::wstring WindowText(HWND hwnd) { return TextOf(hwnd); }

// Both names are joined to the test program's own folder.
std::wstring BuiltPrismelPath() { return SelfDir() + L"\\Prismel.exe"; }
std::wstring BuiltServicePath() { return SelfDir() + L"\\Prismel Service.exe"; }

// #32770 is the standard dialog class, so message boxes are found too, visible ones only; a box
// whose statics are all empty keeps an empty text.
std::vector<Box> Boxes(DWORD pid) {
    std::vector<Box> out;
    for (HWND hwnd : WindowsOf(pid, L"#32770", true)) {
        Box b;
        b.hwnd = hwnd;
        b.title = TextOf(hwnd);
        EnumChildWindows(hwnd, FirstStaticText, reinterpret_cast<LPARAM>(&b.text));
        out.push_back(b);
    }
    return out;
}

// Unlike Boxes, hidden windows count here; null when the process has none of that class.
HWND FindProcessWindow(DWORD pid, const wchar_t* className) {
    std::vector<HWND> w = WindowsOf(pid, className, false);
    return w.empty() ? nullptr : w.front();
}

namespace {
// Every process whose program file can be read: (pid, path).
std::vector<std::pair<DWORD, std::wstring>> ProcessImages() {
    std::vector<std::pair<DWORD, std::wstring>> out;
    // Room for 2048 ids; processes beyond that are not listed.
    DWORD ids[2048];
    DWORD bytes = 0;
    if (!K32EnumProcesses(ids, sizeof ids, &bytes)) return out;
    for (DWORD i = 0; i < bytes / sizeof(DWORD); ++i) {
        // Processes this one may not open are skipped, as are those whose path cannot be read.
        HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, ids[i]);
        if (!h) continue;
        wchar_t path[MAX_PATH * 2] = {};
        DWORD n = MAX_PATH * 2;
        if (QueryFullProcessImageNameW(h, 0, path, &n)) out.emplace_back(ids[i], path);
        CloseHandle(h);
    }
    return out;
}
}  // namespace

std::vector<DWORD> ProcessesIn(const std::wstring& dir) {
    std::vector<DWORD> out;
    // The trailing backslash keeps sibling folders out: for dir C:\T\a, C:\T\ab\x.exe fails the
    // prefix while C:\T\a\sub\x.exe matches, so subfolders count.
    const std::wstring prefix = Lower(dir) + L"\\";
    for (const auto& p : ProcessImages())
        if (Lower(p.second).compare(0, prefix.size(), prefix) == 0) out.push_back(p.first);
    return out;
}

void EndProcessesIn(const std::wstring& dir) {
    for (DWORD pid : ProcessesIn(dir)) {
        // SYNCHRONIZE lets the wait see the end; each process gets up to 10 s, and one that cannot
        // be opened is left running.
        HANDLE h = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
        if (!h) continue;
        TerminateProcess(h, 1);
        WaitForSingleObject(h, 10000);
        CloseHandle(h);
    }
}

void KeepChildrenWithThisProcess() {
    // The static runs the setup once per process; later calls only repeat the warning when it
    // failed.
    static bool done = [] {
        HANDLE job = CreateJobObjectW(nullptr, nullptr);
        if (!job) return false;
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
        // With kill-on-close, every process in the job ends when the last job handle closes, which
        // happens when this process ends.
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        // The handle stays open: it closes when this process ends.
        return SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits) &&
               AssignProcessToJobObject(job, GetCurrentProcess());
    }();
    if (!done) fprintf(stderr, "warning: programs this test starts may outlive it (job: %lu)\n", GetLastError());
}

namespace {
// Folders of this process's App objects: their programs are no strays.
std::vector<std::wstring>& LiveDirs() {
    static std::vector<std::wstring> dirs;
    return dirs;
}
}  // namespace

int EndStrayPrograms() {
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    // Matches every prismel- folder in the temp directory, whichever test process made it,
    // compared lowercased.
    const std::wstring prefix = Lower(std::wstring(tmp) + L"prismel-");
    std::vector<std::wstring> dirs;
    for (const auto& p : ProcessImages()) {
        if (Lower(p.second).compare(0, prefix.size(), prefix) != 0) continue;
        // Folder of the program file, compared with the live list case-insensitively.
        const std::wstring dir = p.second.substr(0, p.second.find_last_of(L'\\'));
        bool live = false;
        for (const std::wstring& d : LiveDirs()) live = live || Lower(d) == Lower(dir);
        if (live) continue;
        fprintf(stderr, "ending a program of an earlier case: %s (pid %lu)\n", Narrow(p.second).c_str(),
                (unsigned long)p.first);
        // One entry per stray process, so two strays in one folder count twice and that folder is
        // ended twice, the second time finding nothing.
        dirs.push_back(dir);
    }
    for (const std::wstring& d : dirs) EndProcessesIn(d);
    return int(dirs.size());
}

App::App(const std::string& name, const StartOptions& options) : options_(options) {
    KeepChildrenWithThisProcess();
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    // The serial keeps two Apps made by this process in the same tick apart.
    static int serial = 0;
    wchar_t unique[128];
    swprintf(unique, 128, L"prismel-%hs-%lu-%lu-%d", name.c_str(), (unsigned long)GetCurrentProcessId(),
             (unsigned long)GetTickCount(), ++serial);
    dir_ = std::wstring(tmp) + unique;
    // Registered before any Start, so EndStrayPrograms spares this folder while the App lives.
    LiveDirs().push_back(dir_);
    CreateDirectoryW(dir_.c_str(), nullptr);
    // FALSE lets the copy overwrite; the copy results are not checked, so a failed copy shows
    // later as a failed Start.
    CopyFileW(BuiltPrismelPath().c_str(), ExePath().c_str(), FALSE);
    if (options_.withService)
        CopyFileW(BuiltServicePath().c_str(), (dir_ + L"\\Prismel Service.exe").c_str(), FALSE);
}

App::~App() {
    // Ends the program while the folder is still listed as live, then unregisters it.
    Close(5000);
    std::vector<std::wstring>& live = LiveDirs();
    for (size_t i = 0; i < live.size(); ++i)
        if (live[i] == dir_) {
            // Only the first matching entry is removed.
            live.erase(live.begin() + long(i));
            break;
        }
}

void App::WriteFile(const std::wstring& name, const std::string& bytes) const {
    // The temporary stream writes and closes at the end of the statement.
    std::ofstream(Narrow(dir_ + L"\\" + name), std::ios::binary) << bytes;
}

std::string App::ReadFile(const std::wstring& name) const {
    std::ifstream in(Narrow(dir_ + L"\\" + name), std::ios::binary);
    std::ostringstream s;
    // Copies the whole file; a missing file leaves the result empty.
    s << in.rdbuf();
    return s.str();
}

bool App::Start(std::string* why) {
    auto fail = [&](const std::string& w) {
        if (why) *why = w;
        return false;
    };
    // Ends leftover copies first, since one still running would hold the single-instance mutex.
    EndStrayPrograms();
    std::wstring path = ExePath();
    // Quoted so a temp path with spaces stays one argument; CreateProcessW needs a writable
    // command line, hence &cmd[0].
    std::wstring cmd = L"\"" + path + L"\"";
    std::wstring cwd = options_.workDir.empty() ? dir_ : options_.workDir;
    STARTUPINFOW si = {sizeof si};
    if (!CreateProcessW(path.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, cwd.c_str(), &si, &pi_))
        return fail("CreateProcess failed: " + std::to_string(GetLastError()));
    // Without the wait, hwnd_ stays null until WaitForWindow runs, and the window-based methods
    // need it.
    if (!options_.waitForWindow) return true;
    return WaitForWindow(options_.timeoutMs, why);
}

bool App::WaitForWindow(DWORD timeoutMs, std::string* why) {
    bool shown = WaitUntil(
        [&] {
            std::vector<HWND> w = WindowsOf(Pid(), L"MORVEX", true);
            if (!w.empty()) hwnd_ = w.front();
            // Stops early when the process ends, so a crash is not waited out.
            return !w.empty() || !Running();
        },
        timeoutMs, 10);
    // hwnd_ decides success, so a window found just before the process ended still counts; shown
    // then only separates an exit from a timeout.
    if (hwnd_) return true;
    if (why)
        *why = shown ? "the program ended without a window, exit code " + std::to_string(ExitCode())
                     : "no main window in time";
    return false;
}

// A zero wait that times out means the handle is unsignaled, so the process still runs; false
// before Start and after Kill.
bool App::Running() const { return pi_.hProcess && WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT; }

bool App::WaitExit(DWORD timeoutMs) {
    // True at once when nothing was started or it was already killed.
    return !pi_.hProcess || WaitForSingleObject(pi_.hProcess, timeoutMs) == WAIT_OBJECT_0;
}

DWORD App::ExitCode() const {
    // STILL_ACTIVE both before start and while running.
    DWORD code = STILL_ACTIVE;
    if (pi_.hProcess) GetExitCodeProcess(pi_.hProcess, &code);
    return code;
}

RECT App::ControlRect(int id) const {
    RECT r = {};
    HWND c = Control(id);
    if (!c) return r;
    GetWindowRect(c, &r);
    // MapWindowPoints treats the RECT as two POINTs, turning screen coordinates into the main
    // window's client coordinates.
    MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

namespace {

// Reads a bitmap as 32-bit pixels, with the negative height asking for rows top down; the bitmap
// must not be selected into dc during GetDIBits, so callers select the old object back first.
std::vector<DWORD> Pixels(HDC dc, HBITMAP bmp, int w, int h) {
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> px(size_t(w) * size_t(h));
    GetDIBits(dc, bmp, 0, UINT(h), px.data(), &bi, DIB_RGB_COLORS);
    // The top byte is not colour, so it is cleared, leaving 0x00RRGGBB.
    for (DWORD& p : px) p &= 0x00FFFFFF;
    return px;
}

}  // namespace

int App::CompareControlWithBitmap(int id, int bitmapId) const { return CompareWindowWithBitmap(Control(id), bitmapId); }

int CompareScreenWithBitmap(HBITMAP bmp, int left, int top, int cx, int cy) {
    BITMAP bm = {};
    if (!bmp || !GetObjectW(bmp, sizeof bm, &bm)) return -1;
    // cx and cy that are zero, negative or too large mean the full size; a 40x20 bitmap with cx 10
    // and cy 0 compares 10x20 = 200 pixels.
    const int w = cx > 0 && cx < bm.bmWidth ? cx : bm.bmWidth;
    const int h = cy > 0 && cy < bm.bmHeight ? cy : bm.bmHeight;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    // The capture has the bitmap's full size, so the index below steps by bm.bmWidth even when
    // only part is compared.
    HBITMAP shot = CreateCompatibleBitmap(screen, bm.bmWidth, bm.bmHeight);
    HGDIOBJ old = SelectObject(mem, shot);
    BitBlt(mem, 0, 0, bm.bmWidth, bm.bmHeight, screen, left, top, SRCCOPY);
    // Deselects shot before Pixels reads it.
    SelectObject(mem, old);
    std::vector<DWORD> want = Pixels(mem, bmp, bm.bmWidth, bm.bmHeight);
    std::vector<DWORD> got = Pixels(mem, shot, bm.bmWidth, bm.bmHeight);
    DeleteObject(shot);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    int diff = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            size_t i = size_t(y) * size_t(bm.bmWidth) + size_t(x);
            diff += want[i] != got[i];
        }
    return diff;
}

int App::CompareWindowWithBitmap(HWND c, int bitmapId, int cx, int cy) const {
    if (!c) return -1;
    // Loaded as a data file, so no code of the copy runs; the bitmap is a GDI object of its own,
    // so the module can be freed before it is used.
    HMODULE res = LoadLibraryExW(ExePath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    HBITMAP bmp = res ? LoadBitmapW(res, MAKEINTRESOURCEW(bitmapId)) : nullptr;
    if (res) FreeLibrary(res);
    if (!bmp) return -1;
    RECT r;
    GetWindowRect(c, &r);
    // Compares at the window's screen top-left, so anything covering the window counts as
    // differences.
    int diff = CompareScreenWithBitmap(bmp, r.left, r.top, cx, cy);
    DeleteObject(bmp);
    return diff;
}

bool App::WaitForControlBitmap(int id, int bitmapId, DWORD timeoutMs) const {
    // -1 for a missing bitmap or control never matches, so the wait then runs to its timeout.
    return WaitUntil([&] { return CompareControlWithBitmap(id, bitmapId) == 0; }, timeoutMs, 50);
}

std::vector<DWORD> App::ClientPixels(const RECT& r) const {
    const int w = r.right - r.left, h = r.bottom - r.top;
    // Empty for an empty or inverted rectangle or before a window is known.
    if (w <= 0 || h <= 0 || !hwnd_) return {};
    POINT origin = {r.left, r.top};
    // Only the origin is converted to screen coordinates; the size is kept.
    ClientToScreen(hwnd_, &origin);
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP shot = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = SelectObject(mem, shot);
    BitBlt(mem, 0, 0, w, h, screen, origin.x, origin.y, SRCCOPY);
    SelectObject(mem, old);
    std::vector<DWORD> px = Pixels(mem, shot, w, h);
    DeleteObject(shot);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return px;
}

std::vector<App::Tool> App::Tools() const {
    std::vector<Tool> out;
    // The tooltip control reads and writes its TOOLINFO in the program's
    // own memory, so the request is built there.
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, Pid());
    if (!process) return out;
    // Remote block layout: the TTTOOLINFOW, then 512 characters of text that it points at.
    const SIZE_T textChars = 512;
    BYTE* remote = static_cast<BYTE*>(
        VirtualAllocEx(process, nullptr, sizeof(TTTOOLINFOW) + textChars * sizeof(wchar_t), MEM_COMMIT, PAGE_READWRITE));
    if (remote) {
        wchar_t* remoteText = reinterpret_cast<wchar_t*>(remote + sizeof(TTTOOLINFOW));
        for (HWND tip : WindowsOf(Pid(), TOOLTIPS_CLASSW, false)) {
            DWORD_PTR count = 0;
            // A failed or timed-out count leaves zero, so that tooltip adds no tools.
            SendMessageTimeoutW(tip, TTM_GETTOOLCOUNT, 0, 0, SMTO_NORMAL, 5000, &count);
            for (DWORD_PTR i = 0; i < count; ++i) {
                TTTOOLINFOW ti = {};
                ti.cbSize = TTTOOLINFOW_V2_SIZE;
                ti.lpszText = remoteText;
                // Zeroed before each tool, so a tool without text does not show the previous
                // one's.
                std::vector<wchar_t> empty(textChars, 0);
                WriteProcessMemory(process, remoteText, empty.data(), textChars * sizeof(wchar_t), nullptr);
                WriteProcessMemory(process, remote, &ti, sizeof ti, nullptr);
                DWORD_PTR ok = 0;
                SendMessageTimeoutW(tip, TTM_ENUMTOOLSW, i, reinterpret_cast<LPARAM>(remote), SMTO_NORMAL, 5000, &ok);
                // A tool the control does not enumerate is skipped.
                if (!ok) continue;
                ReadProcessMemory(process, remote, &ti, sizeof ti, nullptr);
                // The control overwrote the structure, so lpszText is pointed at the remote buffer
                // again before the text is requested.
                ti.lpszText = remoteText;
                WriteProcessMemory(process, remote, &ti, sizeof ti, nullptr);
                DWORD_PTR got = 0;
                // wParam gives the buffer size in characters.
                SendMessageTimeoutW(tip, TTM_GETTEXTW, textChars, reinterpret_cast<LPARAM>(remote), SMTO_NORMAL, 5000,
                                    &got);
                // One extra zero keeps the copy terminated even when the remote text fills all 512
                // characters.
                std::vector<wchar_t> text(textChars + 1, 0);
                ReadProcessMemory(process, remoteText, text.data(), textChars * sizeof(wchar_t), nullptr);
                Tool t;
                // With TTF_IDISHWND the tool id is the handle of the window it covers; otherwise
                // hwnd stays null.
                t.hwnd = (ti.uFlags & TTF_IDISHWND) ? reinterpret_cast<HWND>(ti.uId) : nullptr;
                t.text = text.data();
                out.push_back(t);
            }
        }
        // Freed once every tooltip is done; the process handle is closed whether or not the
        // allocation worked.
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    }
    CloseHandle(process);
    return out;
}

bool App::WaitForWindowBitmap(HWND w, int bitmapId, DWORD timeoutMs) const {
    return WaitUntil([&] { return CompareWindowWithBitmap(w, bitmapId) == 0; }, timeoutMs, 50);
}

LRESULT App::Send(UINT msg, WPARAM wp, LPARAM lp) const {
    DWORD_PTR result = 0;
    // 0 when the window does not answer within 10 s or hwnd_ is null.
    SendMessageTimeoutW(hwnd_, msg, wp, lp, SMTO_NORMAL, 10000, &result);
    return LRESULT(result);
}

bool App::Post(UINT msg, WPARAM wp, LPARAM lp) const { return PostMessageW(hwnd_, msg, wp, lp) != FALSE; }

bool App::Click(int id) const {
    HWND c = Control(id);
    if (!c) return false;
    // Posted, so it returns before the program acts; Sync waits for that.
    return Post(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(c));
}

bool App::Sync(DWORD timeoutMs) const {
    // A message sent from another thread is handled before the posted ones
    // still queued, so the marker is posted too: the extended-UI flag of the
    // template's hidden combo box 1001 flips once everything posted before
    // it is done. The flag changes nothing a user sees.
    HWND marker = Control(1001);
    if (!marker) return false;
    // Each read goes through SendAndWait, so a lost wakeup is retried, and reading the flag twice
    // changes nothing.
    auto flag = [&](DWORD_PTR* value) { return SendAndWait(marker, CB_GETEXTENDEDUI, 0, 0, timeoutMs, value); };
    DWORD_PTR before = 0;
    if (!flag(&before)) return false;
    // Aims at the opposite of the current value, so the change shows whichever state it starts in.
    const DWORD_PTR want = before ? 0 : 1;
    if (!PostMessageW(marker, CB_SETEXTENDEDUI, want, 0)) return false;
    return WaitUntil(
        [&] {
            DWORD_PTR now = 0;
            return flag(&now) && now == want;
        },
        timeoutMs, 2);
}

bool App::Redraw(HWND w, UINT flags, DWORD timeoutMs) const {
    if (!w) w = hwnd_;
    if (!w) return false;
    // w and flags are captured by value because the thread may outlive this call.
    bool done = RunBounded([=] { RedrawWindow(w, nullptr, nullptr, flags); }, timeoutMs);
    if (!done) fprintf(stderr, "the program did not paint within %lu ms\n", (unsigned long)timeoutMs);
    return done;
}

bool App::WaitForBox(const std::wstring& text, Box* box, DWORD timeoutMs) const {
    return WaitUntil(
        [&] {
            // Rescans all boxes on each poll; the text must equal the box's first non-empty static
            // exactly.
            for (const Box& b : Boxes())
                if (b.text == text) {
                    if (box) *box = b;
                    return true;
                }
            return false;
        },
        timeoutMs, 10);
}

// Posts IDOK as a WM_COMMAND, as the OK button would, and does not wait for the box to go.
void App::CloseBox(const Box& box) { PostMessageW(box.hwnd, WM_COMMAND, IDOK, 0); }

void App::Close(DWORD timeoutMs) {
    // WM_CLOSE only when there is a live main window; otherwise straight to Kill.
    if (Running() && hwnd_ && IsWindow(hwnd_)) {
        PostMessageW(hwnd_, WM_CLOSE, 0, 0);
        WaitExit(timeoutMs);
    }
    // Always runs, ending the process if it outlasted the wait and releasing its handles.
    Kill();
}

void App::Kill() {
    if (pi_.hProcess) {
        // Exit code 1 marks a forced end; the wait is up to 10 s either way.
        if (Running()) TerminateProcess(pi_.hProcess, 1);
        WaitForSingleObject(pi_.hProcess, 10000);
        CloseHandle(pi_.hProcess);
    }
    if (pi_.hThread) CloseHandle(pi_.hThread);
    // Reset so Running and WaitExit treat the App as not started and a second Kill leaves the
    // process alone.
    pi_ = PROCESS_INFORMATION{};
    hwnd_ = nullptr;
    // Also ends anything else running from the folder, such as a copied service program.
    EndProcessesIn(dir_);
}

}  // namespace app
