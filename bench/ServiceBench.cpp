// Measures "Prismel Service.exe" on the simulated HAL, from the HAL's call
// log, and prints each figure beside the floor the service's design sets:
// worker B starts 50 ms and worker A 100 ms after their message, and a
// stop is seen within 100 ms.
#include "ServiceHarness.h"

#include <psapi.h>
#include <tlhelp32.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "BenchStats.h"

namespace {

using simhal::Config;
using simhal::Device;

void Print(const char* what, const Stats& s, double floor) {
    printf("%-58s n=%3zu  min %7.1f  median %7.1f  mean %7.1f  p95 %7.1f  max %7.1f ms"
           "  | floor %5.0f ms  median/floor %.2f  max/floor %.2f\n",
           what, s.n, s.min, s.median, s.mean, s.p95, s.max, floor, s.median / floor, s.max / floor);
}

void PrintPart(const char* what, const Stats& s) {
    printf("  %-56s n=%3zu  min %7.1f  median %7.1f  mean %7.1f  p95 %7.1f  max %7.1f ms\n", what, s.n, s.min,
           s.median, s.mean, s.p95, s.max);
}

// Where the latency of one run goes, from the write to the first SetEffect
// on every device.
struct Breakdown {
    std::vector<double> total, toThread, toCreate, toLastXml, toSetEffect;
    void Add(double sent, double thread, const svc::RunLog& run, double lastSet) {
        double lastXml = run.Of("GetDeviceXml").empty() ? run.createMs : run.Of("GetDeviceXml").back().ms;
        total.push_back(lastSet - sent);
        toThread.push_back(thread - sent);
        toCreate.push_back(run.createMs - thread);
        toLastXml.push_back(lastXml - run.createMs);
        toSetEffect.push_back(lastSet - lastXml);
    }
    void Print(const char* worker, double floor) const {
        char what[96];
        snprintf(what, sizeof what, "record -> first SetEffect on every device, worker %s", worker);
        ::Print(what, Summarise(total), floor);
        PrintPart("write -> thread start (the switch's sleeps and wait)", Summarise(toThread));
        PrintPart("thread start -> HAL created (COM, the HAL's own set-up)", Summarise(toCreate));
        PrintPart("HAL created -> last description read", Summarise(toLastXml));
        PrintPart("last description read -> first SetEffect on every device", Summarise(toSetEffect));
    }
};

bool Fail(const char* what) {
    fprintf(stderr, "bench: %s\n", what);
    return false;
}

// Sends and waits until the service has taken the message.
bool SendNext(const EffectRecord& r, double* ms) {
    svc::Sent s = svc::SendWhenReady(r);
    if (s.result != SendResult::Sent) return Fail("send failed");
    if (ms) *ms = s.ms;
    return svc::WaitForMailslotGone();
}

bool WaitRunCalls(const Config& cfg, DWORD pid, size_t k, const char* method, size_t count, size_t devices,
                  svc::RunLog* out) {
    return svc::WaitUntil(
        [&] {
            auto runs = svc::Runs(cfg.Calls(), pid);
            if (runs.size() <= k) return false;
            for (size_t d = 0; d < devices; ++d)
                if (runs[k].Of(method, int(d)).size() < count) return false;
            if (out) *out = runs[k];
            return true;
        },
        10000, 2);
}

double FileTimeMs(const FILETIME& f) {
    return double((uint64_t(f.dwHighDateTime) << 32) | f.dwLowDateTime) / 10000.0;
}

// Kernel and user time of the process's live threads. Wine gives no times
// for another process as a whole, but it does for its threads.
double CpuMs(DWORD pid) {
    double total = 0;
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snap == INVALID_HANDLE_VALUE) return 0;
    THREADENTRY32 te = {};
    te.dwSize = sizeof te;
    for (BOOL more = Thread32First(snap, &te); more; more = Thread32Next(snap, &te)) {
        if (te.th32OwnerProcessID != pid) continue;
        HANDLE t = OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, te.th32ThreadID);
        if (!t) continue;
        FILETIME c, e, k, u;
        if (GetThreadTimes(t, &c, &e, &k, &u)) total += FileTimeMs(k) + FileTimeMs(u);
        CloseHandle(t);
    }
    CloseHandle(snap);
    return total;
}

void PrintMemory(const char* when, HANDLE process) {
    PROCESS_MEMORY_COUNTERS_EX m = {};
    m.cb = sizeof m;
    GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&m), sizeof m);
    printf("%-58s working set %8.1f KiB  peak %8.1f KiB\n", when, double(m.WorkingSetSize) / 1024,
           double(m.PeakWorkingSetSize) / 1024);
}

size_t WorkingSet(HANDLE process) {
    PROCESS_MEMORY_COUNTERS m = {};
    m.cb = sizeof m;
    GetProcessMemoryInfo(process, &m, sizeof m);
    return m.WorkingSetSize;
}

}  // namespace

int main(int argc, char** argv) {
    // --quick: a short pass to check the benchmark itself.
    const bool quick = argc > 1 && strcmp(argv[1], "--quick") == 0;
    const int kLatencyRecords = quick ? 10 : 100;  // half per worker
    const int kStops = quick ? 5 : 50;
    const int kCpuSeconds = quick ? 5 : 60;
    const int kMemoryRecords = quick ? 50 : 1000;
    const size_t kDevices = 2;

    setvbuf(stdout, nullptr, _IONBF, 0);
    Config cfg("bench");
    cfg.devices = std::vector<Device>(kDevices, Device{simhal::ModuleXml(8)});
    cfg.Apply();
    svc::Service service;
    std::string why;
    if (!service.Start(&why)) return fprintf(stderr, "bench: %s\n", why.c_str()), 1;
    const DWORD pid = service.Pid();
    printf("Prismel Service on the simulated HAL, %zu modules of 8 LEDs\n", kDevices);

    // 1. Write of a record to the first SetEffect of its run on every device,
    // split at the run's thread start (its creation time), its HAL's
    // creation and its last description.
    Breakdown latA, latB;
    for (int i = 0; i < kLatencyRecords; ++i) {
        double sent = 0;
        if (!SendNext(svc::Record(1, 0, 0x010101u * uint32_t(i % 200 + 1)), &sent)) return 1;
        svc::RunLog run;
        if (!WaitRunCalls(cfg, pid, size_t(i), "SetEffect", 1, kDevices, &run)) return Fail("no run"), 1;
        // The service keeps the run's handle until that worker starts again,
        // so its times can still be read.
        double thread = svc::ThreadStartMs(run.tid);
        if (thread == 0) return Fail("no thread times"), 1;
        double last = 0;
        for (size_t d = 0; d < kDevices; ++d) last = std::max(last, run.Of("SetEffect", int(d))[0].ms);
        (i % 2 == 0 ? latB : latA).Add(sent, thread, run, last);
        svc::WaitThreadEnd(run.tid, 5000);
    }
    latB.Print("B", 50);
    latA.Print("A", 100);

    // 2. Stop of a running effect (Breathing, a 5000 ms wait) at a random
    // point of its wait, to the end of the stopped run.
    cfg.ClearLog();
    std::vector<double> stopEnd, stopLastCall;
    int callsAfterStop = 0;
    srand(12345);
    for (int i = 0; i < kStops; ++i) {
        double sent = 0;
        if (!SendNext(svc::Record(2), &sent)) return 1;
        svc::RunLog run;
        // Two runs per round: the effect, then the stop record's own.
        if (!WaitRunCalls(cfg, pid, size_t(2 * i), "SetEffect", 2, kDevices, &run)) return Fail("no effect run"), 1;
        HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, run.tid);
        if (!thread) return Fail("OpenThread failed"), 1;
        if (!svc::WaitForMailslot()) return Fail("no mailslot"), 1;
        Sleep(DWORD(rand() % 400));
        double stop = 0;
        if (!SendNext(MakeStopRecord(), &stop)) return 1;
        if (WaitForSingleObject(thread, 10000) != WAIT_OBJECT_0) return Fail("stopped run did not end"), 1;
        stopEnd.push_back(svc::NowMs() - stop);
        CloseHandle(thread);
        auto runs = svc::Runs(cfg.Calls(), pid);
        double last = runs[size_t(2 * i)].LastMs();
        stopLastCall.push_back(std::max(0.0, last - stop));
        if (last > stop) ++callsAfterStop;
        if (!WaitRunCalls(cfg, pid, size_t(2 * i + 1), "GetDeviceXml", 1, kDevices, &run)) return Fail("no stop run"), 1;
        svc::WaitThreadEnd(run.tid, 5000);
    }
    Print("stop record -> end of the stopped run", Summarise(stopEnd), 100);
    Print("stop record -> last call of the stopped run (0: none after)", Summarise(stopLastCall), 100);
    printf("%-58s %d of %d\n", "stopped runs with a HAL call after the stop", callsAfterStop, kStops);

    // 3. CPU time of the service while an effect runs: Moving Flash, re-applied
    // every 1030 + 100 ms on both modules.
    cfg.ClearLog();
    if (!SendNext(svc::Record(9), nullptr)) return 1;
    if (!WaitRunCalls(cfg, pid, 0, "SetEffect", 2, kDevices, nullptr)) return Fail("no effect run"), 1;
    double cpu0 = CpuMs(pid);
    double t0 = svc::NowMs();
    Sleep(DWORD(kCpuSeconds * 1000));
    double cpu = CpuMs(pid) - cpu0;
    double wall = svc::NowMs() - t0;
    auto calls = svc::Runs(cfg.Calls(), pid);
    printf("%-58s %.1f ms CPU in %.1f s (%.3f %% of one core), %zu SetEffect calls\n",
           "service while effect 9 runs", cpu, wall / 1000, 100 * cpu / wall,
           calls.empty() ? size_t(0) : calls[0].Of("SetEffect").size());

    // 4. Working set after 1,000 records.
    PrintMemory("after the runs above", service.Process());
    size_t before = WorkingSet(service.Process());
    for (int i = 0; i < kMemoryRecords; ++i) {
        cfg.ClearLog();
        if (!SendNext(svc::Record(1, uint8_t(i % 2), 0x010101u * uint32_t(i % 200 + 1)), nullptr)) return 1;
    }
    // Let the last run finish before looking.
    svc::WaitForMailslot();
    Sleep(500);
    const std::string label = "after " + std::to_string(kMemoryRecords) + " more records";
    PrintMemory(label.c_str(), service.Process());
    size_t after = WorkingSet(service.Process());
    printf("%-58s %+.2f KiB per record\n", "working-set growth", (double(after) - double(before)) / 1024 / kMemoryRecords);
    return 0;
}
