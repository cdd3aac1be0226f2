// What the desktop program needs outside its own process: the vendor's
// lighting HAL (installed by the vendor's installer, carried as resource
// "EXE" 300) and the background program.
#pragma once
#include <windows.h>

#include "HalLibraryPath.h"

#define IDR_VENDOR_SETUP 300

extern const wchar_t kSetupFileName[];
extern const wchar_t kSetupWindowTitle[];
extern const wchar_t kServiceFileName[];

// 1 when the HAL library file of this process's kind (HalLibraryPath)
// exists, else 0.
BOOL IsHalInstalled();

// Writes the carried installer into a new private folder and starts it by
// its full path; after a successful start it pauses 2000 ms. A missing or
// empty payload, or a failed start, just returns. Class-library file
// exceptions pass to the caller.
void RunVendorSetup();
// Returns once no top-level window with the installer's title exists.
void WaitForSetupWindow();

// First running process whose program path contains `name` as passed or in
// lower case; NULL when none. The caller closes the handle.
HANDLE FindProcessByName(LPCWSTR name);
