// Where the vendor's installer puts the HAL library: the x86 folder for a
// 32-bit program on 64-bit Windows, the x64 folder otherwise. Used by the
// desktop program to tell whether the HAL is installed, and by the installer
// stand-in to install it there.
#pragma once
#include <windows.h>

constexpr char kHalPathX86[] = "C:\\Program Files\\Tessra\\Tsr_Tessra_DRAM_RGB_AIO\\x86\\TsrHal_x86.dll";
constexpr char kHalPathX64[] = "C:\\Program Files\\Tessra\\Tsr_Tessra_DRAM_RGB_AIO\\x64\\TsrHal_x64.dll";

// TRUE when this process runs under WOW64; FALSE also when the system cannot tell.
inline BOOL IsWow64() {
    typedef BOOL(WINAPI * IsWow64ProcessFn)(HANDLE, PBOOL);
    static const IsWow64ProcessFn fn =
        (IsWow64ProcessFn)(void*)::GetProcAddress(::GetModuleHandleW(L"kernel32"), "IsWow64Process");
    BOOL wow64 = FALSE;
    if (!fn || !fn(::GetCurrentProcess(), &wow64)) return FALSE;
    return wow64;
}

inline const char* HalLibraryPath() { return IsWow64() ? kHalPathX86 : kHalPathX64; }
