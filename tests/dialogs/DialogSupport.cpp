/*
 * Helpers the dialog tests share. They find and wait for the program's visible dialog box, post
 * button clicks to it, and wait until the program has handled them. They also read, write and
 * delete the autostart value under the machine's Run key in a chosen registry view. HttpHandler
 * replaces the default command of the http protocol in both registry views when it is built, and
 * puts back what it found when it is destroyed. Recorder makes a fresh temporary folder, copies
 * UrlRecorder.exe into it and holds an HttpHandler that points at that copy, and Opened reads that
 * folder's opened.log.
 */
#include "DialogSupport.h"

#include <fstream>
#include <sstream>

#include "support/SimHal.h"

namespace dialogs {

std::wstring SelfDir() {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring s(self);
    // Cuts at the last backslash, so the folder comes back without a trailing separator and
    // callers append "\\name".
    return s.substr(0, s.rfind(L'\\'));
}

HWND OpenDialog(const app::App& a) {
    // Hidden boxes are skipped, so a dialog that still exists but has been hidden counts as gone.
    for (const app::Box& b : a.Boxes())
        if (IsWindowVisible(b.hwnd)) return b.hwnd;
    return nullptr;
}

HWND WaitForDialog(const app::App& a, DWORD timeoutMs) {
    HWND found = nullptr;
    // The predicate stores each hit in found, so the handle seen when the wait succeeded is
    // returned; on timeout found stays nullptr.
    app::WaitUntil([&] { return (found = OpenDialog(a)) != nullptr; }, timeoutMs, 20);
    return found;
}

bool WaitForDialogGone(const app::App& a, DWORD timeoutMs) {
    return app::WaitUntil([&] { return OpenDialog(a) == nullptr; }, timeoutMs, 20);
}

bool ClickIn(HWND dialog, int id) {
    HWND c = GetDlgItem(dialog, id);
    if (!c) return false;
    // Posting returns at once, so callers follow with Settled to know the click was handled; an id
    // with no control returns false without posting.
    return PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(c)) != FALSE;
}

bool Settled(const app::App& a, HWND dialog, DWORD timeoutMs) {
    // Syncs first, so clicks posted earlier have been processed, then forces a synchronous repaint
    // of the dialog and its children so bitmap comparisons see the new faces; if the dialog has
    // closed, the sync alone decides.
    if (!a.Sync(timeoutMs)) return false;
    if (dialog && IsWindow(dialog))
        return a.Redraw(dialog, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN, timeoutMs);
    return true;
}

RECT RectInParent(HWND w) {
    RECT r = {};
    GetWindowRect(w, &r);
    // A RECT is laid out as two POINTs (left/top, right/bottom), hence the count 2.
    MapWindowPoints(nullptr, GetParent(w), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The pointer size gives the build's bitness: 8 bytes picks the 64-bit view, otherwise the 32-bit
// one.
REGSAM ProgramView() { return sizeof(void*) == 8 ? KEY_WOW64_64KEY : KEY_WOW64_32KEY; }
REGSAM OtherView() { return sizeof(void*) == 8 ? KEY_WOW64_32KEY : KEY_WOW64_64KEY; }

bool ReadAutoStart(REGSAM view, std::wstring* data) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRunKey, 0, KEY_QUERY_VALUE | view, &key) != ERROR_SUCCESS) return false;
    wchar_t buf[2048] = {};
    // One wchar_t is held back so the zeroed buffer keeps a terminator even when the stored data
    // has none; data too large for the buffer makes the query fail, and the value then reads as
    // absent.
    DWORD size = sizeof buf - sizeof(wchar_t), type = 0;
    LONG r = RegQueryValueExW(key, L"Prismel", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size);
    RegCloseKey(key);
    if (r != ERROR_SUCCESS) return false;
    if (data) *data = buf;
    return true;
}

void WriteAutoStart(REGSAM view, const std::wstring& data) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kRunKey, 0, nullptr, 0, KEY_SET_VALUE | view, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    // The size in bytes includes the terminating null.
    RegSetValueExW(key, L"Prismel", 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                   DWORD((data.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

void DeleteAutoStart(REGSAM view) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRunKey, 0, KEY_SET_VALUE | view, &key) != ERROR_SUCCESS) return;
    RegDeleteValueW(key, L"Prismel");
    RegCloseKey(key);
}

namespace {

const wchar_t kHttpCommand[] = L"Software\\Classes\\http\\shell\\open\\command";

}  // namespace

HttpHandler::HttpHandler(const std::wstring& command) {
    const REGSAM views[2] = {KEY_WOW64_64KEY, KEY_WOW64_32KEY};
    for (int i = 0; i < 2; ++i) {
        Saved& s = saved_[i];
        s.view = views[i];
        s.existed = false;
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kHttpCommand, 0, nullptr, 0, KEY_ALL_ACCESS | s.view, nullptr, &key,
                            nullptr) != ERROR_SUCCESS)
            continue;
        wchar_t buf[2048] = {};
        DWORD size = sizeof buf - sizeof(wchar_t);
        // A null value name addresses the key's default value, which holds the command line; a
        // view whose key could not be created keeps existed false.
        if (RegQueryValueExW(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size) == ERROR_SUCCESS) {
            s.existed = true;
            s.value = buf;
        }
        RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                       DWORD((command.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
}

HttpHandler::~HttpHandler() {
    for (const Saved& s : saved_) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kHttpCommand, 0, KEY_ALL_ACCESS | s.view, &key) != ERROR_SUCCESS)
            continue;
        // A default value that was there before is written back, and one that was not is deleted;
        // the key itself stays.
        if (s.existed)
            RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(s.value.c_str()),
                           DWORD((s.value.size() + 1) * sizeof(wchar_t)));
        else
            RegDeleteValueW(key, nullptr);
        RegCloseKey(key);
    }
}

Recorder::Recorder() {
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    static int serial = 0;
    // The process id, tick count and a per-process counter keep apart the folders of concurrent
    // runs and of several Recorders in one run.
    dir_ = std::wstring(tmp) + L"urlrecorder-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(GetTickCount()) + L"-" + std::to_wstring(++serial);
    CreateDirectoryW(dir_.c_str(), nullptr);
    CopyFileW((SelfDir() + L"\\UrlRecorder.exe").c_str(), ExePath().c_str(), FALSE);
    // The quoted path plus "%1" lets the shell pass the opened address as the recorder's single
    // argument; it is registered only after the copy exists.
    handler_ = new HttpHandler(L"\"" + ExePath() + L"\" \"%1\"");
}

Recorder::~Recorder() {
    // Waits up to 10 s for running copies to exit on their own, ends any left in the folder, and
    // only then restores the http handler.
    Idle(10000);
    app::EndProcessesIn(dir_);
    delete handler_;
}

std::vector<std::string> Recorder::Opened() const {
    // A missing log gives an empty vector, because the failed stream yields no lines.
    std::ifstream in(simhal::Narrow(dir_ + L"\\opened.log"), std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

bool Recorder::Idle(DWORD timeoutMs) const {
    return app::WaitUntil([&] { return app::ProcessesIn(dir_).empty(); }, timeoutMs, 20);
}

bool Recorder::WaitForOpened(size_t count, DWORD timeoutMs) const {
    // Each wait gets the full timeout, so the call can take up to twice timeoutMs; count is a
    // lower bound.
    return app::WaitUntil([&] { return Opened().size() >= count; }, timeoutMs, 20) && Idle(timeoutMs);
}

}  // namespace dialogs
