// Creates the lighting HAL, enumerates its devices and reads their
// descriptions; both programs bring the HAL up this way.
#pragma once
#include "RgbHal.h"

#include <functional>
#include <vector>

// Both programs hold at most this many devices.
constexpr uint32_t kMaxDevices = 8;
// A description claiming more LEDs than this (a negative led_count, say) is
// treated like one that did not parse.
constexpr uint32_t kMaxLedCount = 64;

struct HalDevices {
    IRgbHal* hal = nullptr;            // never released, as the HAL expects
    IRgbDevice* devices[kMaxDevices] = {};
    uint32_t reported = 0;             // count as the HAL wrote it
    uint32_t count = 0;                // devices taken: min(reported, kMaxDevices)
    uint32_t ledCount = 0;             // largest usable led_count, 0..kMaxLedCount
};

enum class BringUpResult { Ready, NoHal, NoDevices, Stopped };

// Steps in order: CoInitialize, CoCreateInstance, AddRef, EnumDevices twice,
// one description per device. `stop` is asked after each step; when it
// answers true the bring-up ends there with Stopped.
BringUpResult BringUpHal(HalDevices& out, const std::function<bool()>& stop = nullptr);

// Largest of the counts compared unsigned, skipping unusable ones.
uint32_t LargestLedCount(const int32_t* ledCounts, uint32_t n);

// Colours for SetEffect: `count` entries of `fill`, zero-filled and never
// empty, so every device gets a valid array even when no description gave a
// LED count.
std::vector<COLORREF> LedColourArray(uint32_t count, COLORREF fill = 0);
