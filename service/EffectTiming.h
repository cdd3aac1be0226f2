// Steps and cycle interval of each effect, for modules with 8 and with 5 LEDs.
#pragma once
#include <atomic>
#include <stdint.h>

// Interval of the latest lookup in ms; 1 before any. Two runs may look up at
// nearly the same time.
extern std::atomic<int32_t> g_nInterval;

// Return the step count and store the interval in g_nInterval; a code outside
// the table gives 1 step and leaves g_nInterval as it is. The interval that
// this lookup settled on also goes to *interval, so a lookup of another run
// in between cannot change what the caller waits with.
int32_t GetEffectTiming8Led(int32_t effect, int32_t* interval);
int32_t GetEffectTiming5Led(int32_t effect, int32_t* interval);
