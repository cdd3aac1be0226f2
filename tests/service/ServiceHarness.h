// Drives the real "Prismel Service.exe" under Wine: starts it on the
// simulated HAL, sends it messages on the mailslot and reads back, per
// worker run, what it did from the HAL's call log. Shared by the tests and
// the benchmark, so it does not use gtest.
#pragma once
#include "EffectRecord.h"
#include "support/AppHarness.h"
#include "support/SimHal.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace svc {

// Milliseconds on the clock of the call log.
inline double NowMs() { return app::NowMs(); }

// "Prismel Service.exe" beside the running test program.
std::wstring ServiceExePath();

// Polls until `done` answers true or the time is up; returns the last answer.
inline bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs, DWORD pollMs = 5) {
    return app::WaitUntil(done, timeoutMs, pollMs);
}

bool MailslotExists();
bool WaitForMailslot(DWORD timeoutMs = 5000);
// The service closes its mailslot once it has read a message.
bool WaitForMailslotGone(DWORD timeoutMs = 3000);

struct Sent {
    SendResult result;
    double ms;  // just before the open
};
Sent Send(const EffectRecord& record);
// One message of any length, sent the way the desktop program sends one.
Sent SendBytes(const void* bytes, DWORD length);
// Waits for the mailslot, then sends; fails the send when it never appears.
Sent SendWhenReady(const EffectRecord& record, DWORD timeoutMs = 5000);

EffectRecord Record(int32_t effect, uint8_t bar = 0, uint32_t colorBase = 0x010101);

// "RRGGBB,..." as the call log writes a colour list (each 0x00BBGGRR).
std::string ColorList(const uint32_t* colors, size_t n);

class Service {
public:
    Service() = default;
    ~Service() { Stop(); }
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    // Starts the program beside this one and waits for its mailslot.
    // Fails when another mailslot of that name is already there.
    bool Start(std::string* why = nullptr, DWORD timeoutMs = 15000);
    void Stop();
    bool Running() const;
    DWORD Pid() const { return pi_.dwProcessId; }
    HANDLE Process() const { return pi_.hProcess; }

private:
    PROCESS_INFORMATION pi_ = {};
};

// One worker run: the calls on the HAL object it created, in log order.
struct RunLog {
    std::string obj;
    unsigned long tid = 0;
    double createMs = 0;
    std::vector<simhal::Call> calls;

    std::vector<simhal::Call> Of(const std::string& method, int dev = -2) const;
    double LastMs() const { return calls.empty() ? 0 : calls.back().ms; }
};

// The runs of the given process, in the order of their Create calls.
std::vector<RunLog> Runs(const std::vector<simhal::Call>& calls, unsigned long pid);

// When the thread was created, on the clock of NowMs; 0 when it cannot be
// told (the thread is gone and no handle of it is left).
double ThreadStartMs(unsigned long tid);

// Waits until the thread has ended (true) or the time is up. A thread that
// can no longer be opened has ended.
bool WaitThreadEnd(unsigned long tid, DWORD timeoutMs);

// Ownerless message boxes of a process.
using app::Box;
using app::Boxes;
// Waits for a box of the process with that text.
bool WaitForBox(DWORD pid, const std::wstring& text, Box* box, DWORD timeoutMs = 5000);
inline void CloseBox(const Box& box) { app::App::CloseBox(box); }

}  // namespace svc
