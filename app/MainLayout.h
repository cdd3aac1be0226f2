// Places of the main window's bar and LED fields, in its client coordinates.
#pragma once
#include <windows.h>

const int kBarX = 111, kBarY = 148, kBarCx = 351, kBarCy = 14;
const int kLed8X[8] = {111, 158, 206, 253, 301, 347, 394, 442};
const int kLed5X[5] = {111, 193, 277, 360, 442};
const int kLedY = 176, kLedCx = 19, kLedCy = 15;

// Left edges of the LED fields for the modules' LED count (8 or 5); returns
// how many there are, 0 when no layout fits the count.
inline int LedLayout(UINT ledCount, const int** xs) {
    if (ledCount == 8) {
        *xs = kLed8X;
        return 8;
    }
    if (ledCount == 5) {
        *xs = kLed5X;
        return 5;
    }
    *xs = nullptr;
    return 0;
}
