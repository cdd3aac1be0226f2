// The build's own kind of process and the HAL installation it finds: the
// shipped 32-bit programs run under WOW64 and see the HAL's registration in
// the 32-bit registry view only; the 64-bit build sees the 64-bit view.
#include <gtest/gtest.h>
#include <windows.h>
#include <psapi.h>

#include <string>

#include "RgbHal.h"
#include "support/SimHal.h"

namespace {

const wchar_t kHalKey[] = L"Software\\Classes\\CLSID\\{5E3A91C2-7D44-4B18-A6F0-2C9B81D4E317}\\InprocServer32";

// IsWow64Process looked up at run time, as the programs do.
BOOL QueryWow64() {
    typedef BOOL(WINAPI * Fn)(HANDLE, PBOOL);
    Fn fn = (Fn)(void*)GetProcAddress(GetModuleHandleW(L"kernel32"), "IsWow64Process");
    BOOL wow64 = FALSE;
    if (!fn || !fn(GetCurrentProcess(), &wow64)) return FALSE;
    return wow64;
}

struct Registration {
    bool found = false;
    std::wstring path, threading;
};

Registration ReadRegistration(REGSAM view) {
    Registration r;
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kHalKey, 0, KEY_READ | view, &key) != ERROR_SUCCESS) return r;
    r.found = true;
    auto value = [&](const wchar_t* name) {
        wchar_t buf[MAX_PATH] = {};
        DWORD size = sizeof(buf) - sizeof(wchar_t), type = 0;
        if (RegQueryValueExW(key, name, nullptr, &type, (BYTE*)buf, &size) != ERROR_SUCCESS) return std::wstring();
        return std::wstring(buf);
    };
    r.path = value(nullptr);
    r.threading = value(L"ThreadingModel");
    RegCloseKey(key);
    return r;
}

}  // namespace

// The tests' prefix is a 64-bit one: the 32-bit build runs under WOW64 with
// 4-byte pointers, the 64-bit build natively.
TEST(Build, ProcessKindMatchesTheBuild) {
    EXPECT_EQ(sizeof(void*), simhal::kBuild32 ? 4u : 8u);
    EXPECT_EQ(QueryWow64() != FALSE, simhal::kBuild32);
}

TEST(HalRegistration, InTheRegistryViewOfTheBuildOnly) {
    REGSAM own = simhal::kBuild32 ? KEY_WOW64_32KEY : KEY_WOW64_64KEY;
    REGSAM other = simhal::kBuild32 ? KEY_WOW64_64KEY : KEY_WOW64_32KEY;
    Registration mine = ReadRegistration(own);
    ASSERT_TRUE(mine.found);
    EXPECT_EQ(_wcsicmp(mine.path.c_str(), simhal::InstalledHalPath()), 0) << simhal::Narrow(mine.path);
    EXPECT_EQ(mine.threading, L"Apartment");
    // Without a view flag a process reads its own view, as COM does.
    Registration plain = ReadRegistration(0);
    ASSERT_TRUE(plain.found);
    EXPECT_EQ(plain.path, mine.path);
    EXPECT_FALSE(ReadRegistration(other).found) << "a client of the other kind would find a library it cannot load";
}

TEST(HalRegistration, CreationLoadsTheInstalledLibrary) {
    ASSERT_NE(GetFileAttributesW(simhal::InstalledHalPath()), INVALID_FILE_ATTRIBUTES);
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    IRgbHal* hal = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_TsrHal, nullptr, CLSCTX_INPROC_SERVER, IID_IRgbHal, (void**)&hal);
    ASSERT_EQ(hr, S_OK);
    ASSERT_NE(hal, nullptr);
    // The call goes through the 32-bit vtable in the 32-bit build.
    uint32_t count = 0;
    EXPECT_EQ(hal->EnumDevices(nullptr, &count), S_OK);
    EXPECT_EQ(count, 2u);
    HMODULE lib = GetModuleHandleW(simhal::kBuild32 ? L"TsrHal_x86.dll" : L"TsrHal_x64.dll");
    ASSERT_NE(lib, nullptr);
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(lib, path, MAX_PATH);
    EXPECT_EQ(_wcsicmp(path, simhal::InstalledHalPath()), 0) << simhal::Narrow(path);
    hal->Release();
    CoUninitialize();
}
