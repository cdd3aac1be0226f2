/*
 * Runs the service program as a child process and talks to it through its mailslot, treating the
 * mailslot's presence as the sign that the service is ready to read. Service::Start launches the
 * executable and waits for the mailslot; the Send helpers open it, write one message and close it,
 * stamping each send with NowMs. The service writes to the simulated HAL's call log; Runs groups
 * that log by HAL object into one RunLog per worker run. ThreadStartMs and WaitThreadEnd time and
 * await those runs by thread id, and WaitForBox polls for a message box.
 */
#include "ServiceHarness.h"

#include <stdio.h>
#include <string.h>

namespace svc {

std::wstring ServiceExePath() {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self);
    // find_last_of gives npos when there is no separator; adding 1 wraps it to 0, so only the bare
    // file name remains.
    return path.substr(0, path.find_last_of(L"\\/") + 1) + L"Prismel Service.exe";
}

bool MailslotExists() {
    // Opening for write succeeds only while some process holds the mailslot, so a successful open
    // is the existence test, and the handle is closed at once.
    HANDLE h = CreateFileW(kMailslotName, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
}

bool WaitForMailslot(DWORD timeoutMs) { return WaitUntil(MailslotExists, timeoutMs, 2); }

bool WaitForMailslotGone(DWORD timeoutMs) {
    return WaitUntil([] { return !MailslotExists(); }, timeoutMs, 1);
}

Sent Send(const EffectRecord& record) {
    Sent s;
    // The time is taken before the open, so the open's own cost falls inside any delay measured
    // from it.
    s.ms = NowMs();
    s.result = SendEffectRecord(record);
    return s;
}

Sent SendBytes(const void* bytes, DWORD length) {
    Sent s;
    s.ms = NowMs();
    HANDLE h = CreateFileW(kMailslotName, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        s.result = SendResult::OpenFailed;
        return s;
    }
    DWORD written = 0;
    s.result = WriteFile(h, bytes, length, &written, nullptr) ? SendResult::Sent : SendResult::WriteFailed;
    CloseHandle(h);
    return s;
}

Sent SendWhenReady(const EffectRecord& record, DWORD timeoutMs) {
    // When the mailslot never appears, no write is attempted and the result is stamped with the
    // current time.
    if (!WaitForMailslot(timeoutMs)) return Sent{SendResult::OpenFailed, NowMs()};
    return Send(record);
}

EffectRecord Record(int32_t effect, uint8_t bar, uint32_t colorBase) {
    EffectRecord r = MakeStopRecord();
    r.nEffect = effect;
    r.bBar = bar;
    // With colorBase 0x010101, LED 0 gets 0x010101, LED 7 gets 0x080808 and the bar gets 0x404040;
    // larger bases wrap modulo 2^32.
    for (int i = 0; i < 8; ++i) r.clrLed[i] = colorBase * uint32_t(i + 1);
    r.clrBar = colorBase * 0x40u;
    return r;
}

std::string ColorList(const uint32_t* colors, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        char c[12];
        // Colours {0x102030, 0x5} give "102030,000005". The buffer holds a comma, up to eight hex
        // digits and the terminator.
        snprintf(c, sizeof c, "%s%06lX", i ? "," : "", (unsigned long)colors[i]);
        out += c;
    }
    return out;
}

bool Service::Start(std::string* why, DWORD timeoutMs) {
    // Every failure path stops whatever was started, so a failed Start leaves pi_ cleared.
    auto fail = [&](const std::string& w) {
        if (why) *why = w;
        Stop();
        return false;
    };
    // A mailslot held by another process would satisfy the wait below without this service having
    // started.
    if (MailslotExists()) return fail("a mailslot \\\\.\\mailslot\\slot exists before the start");
    app::KeepChildrenWithThisProcess();

    std::wstring path = ServiceExePath();
    // The path is quoted because the executable name contains a space; CreateProcessW may write
    // into the command line, hence the mutable buffer.
    std::wstring cmd = L"\"" + path + L"\"";

    STARTUPINFOW si = {sizeof si};
    if (!CreateProcessW(path.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi_))
        return fail("CreateProcess failed: " + std::to_string(GetLastError()));
    // The wait ends early if the child exits, and the second Running check fails the start even
    // when the mailslot appeared first.
    if (!WaitUntil([&] { return MailslotExists() || !Running(); }, timeoutMs, 5) || !Running())
        return fail("the service did not create its mailslot");
    return true;
}

bool Service::Running() const {
    return pi_.hProcess && WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT;
}

void Service::Stop() {
    if (pi_.hProcess) {
        TerminateProcess(pi_.hProcess, 1);
        WaitForSingleObject(pi_.hProcess, 10000);
        CloseHandle(pi_.hProcess);
    }
    if (pi_.hThread) CloseHandle(pi_.hThread);
    // Clearing pi_ makes a second Stop do nothing and makes Running return false.
    pi_ = PROCESS_INFORMATION{};
}

std::vector<simhal::Call> RunLog::Of(const std::string& method, int dev) const {
    std::vector<simhal::Call> out;
    for (const simhal::Call& c : calls)
        if (c.method == method && (dev == -2 || c.dev == dev)) out.push_back(c);
    return out;
}

std::vector<RunLog> Runs(const std::vector<simhal::Call>& calls, unsigned long pid) {
    std::vector<RunLog> runs;
    for (const simhal::Call& c : calls) {
        if (c.pid != pid) continue;
        RunLog* run = nullptr;
        for (RunLog& r : runs)
            if (r.obj == c.obj) run = &r;
        if (!run) {
            runs.push_back(RunLog());
            run = &runs.back();
            run->obj = c.obj;
            run->tid = c.tid;
            // createMs is the time of the object's first logged call, and runs keep the order of
            // those first calls.
            run->createMs = c.ms;
        }
        run->calls.push_back(c);
    }
    return runs;
}

double ThreadStartMs(unsigned long tid) {
    HANDLE t = OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, tid);
    if (!t) return 0;
    FILETIME created, exited, kernel, user;
    BOOL ok = GetThreadTimes(t, &created, &exited, &kernel, &user);
    CloseHandle(t);
    if (!ok) return 0;
    // The creation time is on the system clock: take both clocks together
    // to carry it over.
    typedef void(WINAPI * SystemTime)(FILETIME*);
    static SystemTime precise = reinterpret_cast<SystemTime>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetSystemTimePreciseAsFileTime"));
    FILETIME sysNow;
    (precise ? precise : GetSystemTimeAsFileTime)(&sysNow);
    double now = NowMs();
    auto ms = [](const FILETIME& f) {
        // FILETIME counts 100 ns units, so dividing by 10000 gives milliseconds.
        return double((uint64_t(f.dwHighDateTime) << 32) | f.dwLowDateTime) / 10000.0;
    };
    // If the system clock shows creation 5000 ms ago and NowMs reads 12000, the result is 7000.
    return now - (ms(sysNow) - ms(created));
}

bool WaitThreadEnd(unsigned long tid, DWORD timeoutMs) {
    HANDLE t = OpenThread(SYNCHRONIZE, FALSE, tid);
    // A thread that can no longer be opened is counted as ended.
    if (!t) return true;
    bool ended = WaitForSingleObject(t, timeoutMs) == WAIT_OBJECT_0;
    CloseHandle(t);
    return ended;
}

bool WaitForBox(DWORD pid, const std::wstring& text, Box* box, DWORD timeoutMs) {
    return WaitUntil(
        [&] {
            for (const Box& b : Boxes(pid))
                if (b.text == text) {
                    if (box) *box = b;
                    return true;
                }
            return false;
        },
        timeoutMs, 10);
}

}  // namespace svc
