// One run of an effect worker: brings the HAL up for itself and keeps one
// command going on every device until it is told to stop.
#pragma once
#include "EffectRecord.h"

#include <atomic>
#include <stdint.h>

// Which worker may run: a run of worker A ends when it reads 0, a run of
// worker B when it reads 1. Only the receive loop writes it.
extern std::atomic<uint8_t> g_bSelector;

// What the receive loop hands to a run. The run reads only its own copy of
// the command. `stopped` is set together with the selector when the run is
// told to stop and never cleared, so the stop holds even if the selector
// comes back to this worker's value before the run has looked.
struct WorkerRun {
    EffectRecord command;
    std::atomic<bool> stopped{false};
};

unsigned __stdcall EffectWorkerA(void* run);
unsigned __stdcall EffectWorkerB(void* run);

// StepEffect's progress: the previous cycle's length in ms scaled by
// 30 / steps, as an unsigned 32-bit product (it wraps) and division.
uint32_t StepProgress(uint32_t elapsedMs, int32_t steps);

// The run itself; stopValue is the selector value that ends it.
void RunEffect(WorkerRun& run, uint8_t stopValue);
