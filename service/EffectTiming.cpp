/*
 * Looks effect codes up in one of two fixed tables and records the matching interval in the shared
 * g_nInterval.
 */
#include "EffectTiming.h"

std::atomic<int32_t> g_nInterval{1};

namespace {

struct Timing {
    int32_t effect;
    int32_t steps;
    int32_t interval;
};

// The two tables differ in a few cells on purpose (4, 8, 11 and others).
const Timing k8Led[] = {
    {2, 30, 5000},  {3, 40, 1800},  {4, 31, 8000},   {5, 30, 3950},  {6, 30, 64500},
    {7, 79, 1500},  {8, 79, 21500}, {9, 47, 1030},   {10, 47, 18000}, {11, 40, 4000},
    {12, 23, 2000}, {13, 32, 1000}, {255, 30, 3950},
};
const Timing k5Led[] = {
    {2, 30, 5000},  {3, 40, 1650},  {4, 30, 7420},   {5, 30, 3800},  {6, 30, 64500},
    {7, 79, 950},   {8, 58, 16400}, {9, 47, 800},    {10, 47, 12200}, {11, 46, 5210},
    {12, 23, 2000}, {13, 32, 1000}, {255, 30, 3800},
};

// Linear search. Effect 8 gives 79 steps and 21500 ms in the 8-LED table but 58 steps and 16400 ms
// in the 5-LED one. Effect 1, which is in neither table, gives 1 step and the current g_nInterval.
template <size_t N>
int32_t Lookup(const Timing (&table)[N], int32_t effect, int32_t* interval) {
    for (const Timing& t : table) {
        if (t.effect == effect) {
            g_nInterval.store(t.interval);
            if (interval) *interval = t.interval;
            return t.steps;
        }
    }
    // interval may be null; then only the step count comes back.
    if (interval) *interval = g_nInterval.load();
    return 1;
}

}  // namespace

int32_t GetEffectTiming8Led(int32_t effect, int32_t* interval) { return Lookup(k8Led, effect, interval); }
int32_t GetEffectTiming5Led(int32_t effect, int32_t* interval) { return Lookup(k5Led, effect, interval); }
