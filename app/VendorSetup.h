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

// The installer copy of one start-up: its private folder, the file in it
// and the installer process started from it (each empty when not made).
struct SetupCopy {
    wchar_t dir[MAX_PATH] = {};
    wchar_t file[MAX_PATH] = {};
    HANDLE process = nullptr;
};

// Writes the carried installer into a new private folder under the
// temporary folder and starts it by its full path; after a
// successful start it pauses 2000 ms. A missing or empty payload, no
// temporary folder or no new folder in it, or a failed start, just returns.
// Class-library file exceptions pass to the caller. What was made is noted
// in `copy`, also when an exception ends the step.
void RunVendorSetup(SetupCopy* copy);
// Waits a few seconds for the installer process to end, then deletes the
// copy and its folder.
void RemoveSetupCopy(SetupCopy* copy);
// Returns once no top-level window with the installer's title exists.
void WaitForSetupWindow();

// First running process whose program path contains `name` as passed or in
// lower case; NULL when none. The caller closes the handle.
HANDLE FindProcessByName(LPCWSTR name);
