/*
 * Defines the shared selection and its start values: every colour slot is white in both arrays, no
 * effect is chosen and every toggle memory is clear.
 */
#include "SelectionState.h"

COLORREF g_clrDisplay[kColourSlots] = {kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite};
COLORREF g_clrDevice[kColourSlots] = {kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite};

// The bar starts as the target and all LEDs are off, so exactly one target is held from the start.
int g_bBar = 1;
int g_bLed1 = 0, g_bLed2 = 0, g_bLed3 = 0, g_bLed4 = 0, g_bLed5 = 0, g_bLed6 = 0, g_bLed7 = 0, g_bLed8 = 0;

int g_nEffect = 0;
int g_nEffectButton = 0;

int g_bSync = 0;
int g_bModule1 = 0, g_bModule2 = 0, g_bModule3 = 0, g_bModule4 = 0;

int g_bHalReady = 1;
UINT g_nDeviceCount = 0;
UINT g_nLedCount = 0;

HANDLE g_hMailslot = nullptr;

CString g_strModuleDir;
CString g_strEffectIni;
CString g_strEffect1Ini;
CString g_strEffect2Ini;
CString g_strEffect3Ini;
CString g_strEffect4Ini;
