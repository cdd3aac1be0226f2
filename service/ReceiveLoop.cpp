#include "ReceiveLoop.h"
#include "EffectWorker.h"

#include <process.h>
#include <sddl.h>
#include <string.h>

EffectRecord g_Command = {};

namespace {

unsigned char g_ReceiveBuffer[100] = {};
HANDLE g_hMailslot = INVALID_HANDLE_VALUE;
// 1: the next message starts worker B; 0: worker A.
uint8_t g_bToggle = 1;
HANDLE g_hWorkerA = nullptr;
HANDLE g_hWorkerB = nullptr;
// The runs behind those handles; each is freed once its thread has ended.
WorkerRun* g_pRunA = nullptr;
WorkerRun* g_pRunB = nullptr;

// Only the local Administrators group and the local system account may
// write. The creator also needs read in the same entries, or the create is
// refused.
SECURITY_ATTRIBUTES* MailslotSecurity() {
    static SECURITY_ATTRIBUTES sa = [] {
        SECURITY_ATTRIBUTES a = {sizeof a, nullptr, FALSE};
        PSECURITY_DESCRIPTOR sd = nullptr;
        if (ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;;GRGW;;;BA)(A;;GRGW;;;SY)",
                                                                 SDDL_REVISION_1, &sd, nullptr))
            a.lpSecurityDescriptor = sd;
        return a;
    }();
    return &sa;
}

void ShowError(const wchar_t* text) { MessageBoxW(nullptr, text, nullptr, MB_OK); }

// Waits for the worker's previous run, which was told to stop one message
// earlier, and lets it go.
void EndPreviousRun(HANDLE& thread, WorkerRun*& run) {
    if (thread) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        thread = nullptr;
    }
    delete run;
    run = nullptr;
}

void StartRun(unsigned(__stdcall* worker)(void*), HANDLE& thread, WorkerRun*& run) {
    WorkerRun* next = new WorkerRun;
    next->command = g_Command;
    uintptr_t h = _beginthreadex(nullptr, 0, worker, next, 0, nullptr);
    if (h == 0) {
        delete next;
        return;
    }
    thread = reinterpret_cast<HANDLE>(h);
    run = next;
}

void TellToStop(WorkerRun* run, uint8_t selector) {
    if (run) run->stopped.store(true);
    g_bSelector.store(selector);
}

void SwitchWorker() {
    if (g_bToggle != 0) {
        g_bToggle = 0;
        TellToStop(g_pRunA, 0);
        Sleep(50);
        EndPreviousRun(g_hWorkerB, g_pRunB);
        StartRun(EffectWorkerB, g_hWorkerB, g_pRunB);
    } else {
        g_bToggle = 1;
        TellToStop(g_pRunB, 1);
        Sleep(50);
        EndPreviousRun(g_hWorkerA, g_pRunA);
        Sleep(50);
        StartRun(EffectWorkerA, g_hWorkerA, g_pRunA);
    }
}

}  // namespace

void RunReceiveLoop() {
    for (;;) {
        g_hMailslot = CreateMailslotW(kMailslotName, 0, MAILSLOT_WAIT_FOREVER, MailslotSecurity());
        if (g_hMailslot == INVALID_HANDLE_VALUE) ShowError(L"不成功");

        // No read is tried on a failed create: it would fail anyway.
        DWORD got = 0;
        BOOL read = g_hMailslot != INVALID_HANDLE_VALUE &&
                    ReadFile(g_hMailslot, g_ReceiveBuffer, sizeof g_ReceiveBuffer, &got, nullptr);
        if (!read) {
            ShowError(L"读不成功");
        } else if (got >= sizeof(EffectRecord)) {
            memcpy(&g_Command, g_ReceiveBuffer, sizeof(EffectRecord));
        }
        // A shorter message is no record: the command stays as it was and
        // the next worker replays it, as after a failed read.

        if (g_hMailslot != INVALID_HANDLE_VALUE) CloseHandle(g_hMailslot);
        g_hMailslot = INVALID_HANDLE_VALUE;

        SwitchWorker();
    }
}
