#include "EffectWorker.h"
#include "EffectTiming.h"
#include "HalBringUp.h"

#include <algorithm>
#include <vector>

std::atomic<uint8_t> g_bSelector{0};

namespace {

class StopTest {
public:
    StopTest(WorkerRun& run, uint8_t stopValue) : run_(run), stopValue_(stopValue) {}
    bool operator()() const { return g_bSelector.load() == stopValue_ || run_.stopped.load(); }

private:
    WorkerRun& run_;
    uint8_t stopValue_;
};

bool IsReapplied(int32_t effect) {
    switch (effect) {
    case 2: case 3: case 6: case 7: case 8: case 9: case 10:
        return true;
    default:
        return false;
    }
}

// I + 100 ms in 100 ms sleeps, so a stop is seen within 100 ms even in the
// longest interval. Returns true when a stop was seen.
bool WaitCycle(const StopTest& stop, int32_t interval) {
    uint32_t i = interval > 0 ? uint32_t(interval) : 0;
    bool stopped = false;
    for (uint32_t k = 0; k < i / 100 + 1; ++k) {
        if (stop()) { stopped = true; break; }
        Sleep(100);
        if (stop()) { stopped = true; break; }
    }
    Sleep(i % 100);
    return stopped;
}

}  // namespace

uint32_t StepProgress(uint32_t elapsedMs, int32_t steps) {
    return (elapsedMs * 30u) / uint32_t(steps < 1 ? 1 : steps);
}

void RunEffect(WorkerRun& run, uint8_t stopValue) {
    const StopTest stop(run, stopValue);
    const EffectRecord& cmd = run.command;

    if (stop()) return;
    // CoInitialize, create, AddRef, both enumerations and the descriptions,
    // with a stop test after each step. At most eight devices are taken, and
    // LED counts that cannot be real (negative ones) count as 0.
    HalDevices hal;
    if (BringUpHal(hal, [&] { return stop(); }) != BringUpResult::Ready) return;

    const uint32_t n = hal.ledCount;
    std::vector<COLORREF> colors = LedColourArray(n);
    if (stop()) return;

    if (cmd.bBar == 1) {
        std::fill(colors.begin(), colors.begin() + n, COLORREF(cmd.clrBar));
    } else {
        // 8 and 5 LEDs take their own colours; other counts take what there
        // is of the first eight and leave the rest black.
        uint32_t fromRecord = std::min<uint32_t>(n, 8);
        for (uint32_t i = 0; i < fromRecord; ++i) colors[i] = cmd.clrLed[i];
    }
    if (stop()) return;

    const int32_t effect = cmd.nEffect;
    if (effect == 0) return;

    if (effect != 8 && effect != 10) {
        for (uint32_t d = 0; d < hal.count; ++d) {
            if (stop()) return;
            if (hal.devices[d]) hal.devices[d]->SetEffect(effect, colors.data(), n);
        }
    }
    if (effect == 1) return;
    if (stop()) return;

    Sleep(10);
    int32_t steps = 1;
    int32_t interval = g_nInterval.load();
    if (n == 8)
        steps = GetEffectTiming8Led(effect, &interval);
    else if (n == 5)
        steps = GetEffectTiming5Led(effect, &interval);
    if (stop()) return;

    if (IsReapplied(effect)) {
        for (;;) {
            if (stop()) return;
            for (uint32_t d = 0; d < hal.count; ++d)
                if (hal.devices[d]) hal.devices[d]->SetEffect(effect, colors.data(), n);
            if (stop()) return;
            WaitCycle(stop, interval);
            if (stop()) return;
        }
    }

    // Stepped. The tick difference is unsigned, so it stays right when the
    // tick count wraps.
    uint32_t elapsed = 0;
    uint32_t lastTick = GetTickCount();
    for (;;) {
        if (stop()) return;
        const uint32_t progress = StepProgress(elapsed, steps);
        for (uint32_t d = 0; d < hal.count; ++d)
            if (hal.devices[d]) hal.devices[d]->StepEffect(effect, progress, 0);
        if (stop()) return;
        WaitCycle(stop, interval);
        if (stop()) return;
        elapsed = GetTickCount() - lastTick;
        lastTick = GetTickCount();
        if (stop()) return;
    }
}

unsigned __stdcall EffectWorkerA(void* run) {
    RunEffect(*static_cast<WorkerRun*>(run), 0);
    return 0;
}

unsigned __stdcall EffectWorkerB(void* run) {
    RunEffect(*static_cast<WorkerRun*>(run), 1);
    return 0;
}
