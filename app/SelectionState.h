// The effect choice of the desktop program: process-wide variables, written
// by the window's handlers, read by Apply, Reset and the start-up replay.
// Colour arrays: entries 0 to 7 are LED 1 to 8, entry 8 is the bar.
#pragma once
#include <windows.h>

#include "atlstr.h"

const int kColourSlots = 9;
const int kBarSlot = 8;
const COLORREF kWhite = 0x00FFFFFF;

extern COLORREF g_clrDisplay[kColourSlots];  // shown in the window
extern COLORREF g_clrDevice[kColourSlots];   // sent to the modules

// Exactly one target at a time.
extern int g_bBar;
extern int g_bLed1, g_bLed2, g_bLed3, g_bLed4, g_bLed5, g_bLed6, g_bLed7, g_bLed8;

extern int g_nEffect;        // 0: nothing chosen yet; 1..14, or 255 after Default
extern int g_nEffectButton;  // 1-based position of the last effect button, 0 until one

// Toggle memories: what the next click of SYNC and of each module check does.
extern int g_bSync;
extern int g_bModule1, g_bModule2, g_bModule3, g_bModule4;

extern int g_bHalReady;
extern UINT g_nDeviceCount;
extern UINT g_nLedCount;

extern HANDLE g_hMailslot;  // set only between the open and the close of one send

extern CString g_strModuleDir;
extern CString g_strEffectIni;
extern CString g_strEffect1Ini;
extern CString g_strEffect2Ini;
extern CString g_strEffect3Ini;
extern CString g_strEffect4Ini;
