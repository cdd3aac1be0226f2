#include "VendorSetup.h"

#include <psapi.h>
#include <shellapi.h>
#include <shlwapi.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include "MorvexDlg.h"
#include "afxfile.h"

const wchar_t kSetupFileName[] = L"TsrSetupAIO10010_201110.exe";
const wchar_t kSetupWindowTitle[] = L"Tessra_DRAM_RGB_AIO Setup";
const wchar_t kServiceFileName[] = L"Prismel Service.exe";

namespace {

const DWORD kSetupSettleMs = 2000;
const DWORD kSetupPollMs = 20;
const DWORD kSetupExitWaitMs = 5000;
const DWORD kServiceSettleMs = 100;

// The folder of this program, without a trailing backslash.
void ModuleDir(wchar_t* dir, DWORD size) {
    dir[0] = 0;
    DWORD n = ::GetModuleFileNameW(nullptr, dir, size - 1);
    dir[n < size ? n : size - 1] = 0;
    if (wchar_t* slash = wcsrchr(dir, L'\\')) *slash = 0;
}

// A folder nobody else has written into: created new under the user's
// temporary folder, with room left for the installer's file name. False
// when there is no temporary folder or no new folder can be made there;
// the current directory is never the fallback.
bool MakePrivateFolder(wchar_t* dir, size_t size) {
    wchar_t temp[MAX_PATH + 1] = {};
    DWORD n = ::GetTempPathW(MAX_PATH + 1, temp);
    if (n == 0 || n > MAX_PATH) return false;
    const size_t fileRoom = 1 + wcslen(kSetupFileName) + 1;
    for (int attempt = 0; attempt < 100; ++attempt) {
        int len = swprintf(dir, size, L"%lsPrismelSetup-%lu-%lu-%d", temp, (unsigned long)::GetCurrentProcessId(),
                           (unsigned long)::GetTickCount(), attempt);
        if (len < 0 || size_t(len) + fileRoom > MAX_PATH) break;
        if (::CreateDirectoryW(dir, nullptr)) return true;
        if (::GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    dir[0] = 0;
    return false;
}

}  // namespace

BOOL IsHalInstalled() {
    wchar_t path[256] = {};
    ::MultiByteToWideChar(CP_ACP, 0, HalLibraryPath(), -1, path, 256);
    return ::PathFileExistsW(path) ? 1 : 0;
}

void RunVendorSetup(SetupCopy* copy) {
    HMODULE self = ::GetModuleHandleW(nullptr);
    HRSRC found = ::FindResourceW(self, MAKEINTRESOURCEW(IDR_VENDOR_SETUP), L"EXE");
    if (!found) return;
    DWORD size = ::SizeofResource(self, found);
    if (size == 0) return;
    HGLOBAL loaded = ::LoadResource(self, found);
    const void* payload = loaded ? ::LockResource(loaded) : nullptr;
    if (!payload) return;

    // Not the current directory: anyone may have put a file of that name
    // there, and a start by name would search for it.
    if (!MakePrivateFolder(copy->dir, MAX_PATH)) {
        ::FreeResource(loaded);
        return;
    }
    swprintf(copy->file, MAX_PATH, L"%ls\\%ls", copy->dir, kSetupFileName);

    CFile file;
    file.Open(copy->file, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
    file.Write(payload, size);
    file.Close();
    ::FreeResource(loaded);

    if (!::PathFileExistsW(copy->file)) return;
    wchar_t cmdLine[MAX_PATH + 2] = {};
    swprintf(cmdLine, MAX_PATH + 2, L"\"%ls\"", copy->file);
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (::CreateProcessW(copy->file, cmdLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        ::CloseHandle(pi.hThread);
        // Kept so the copy can be deleted once the installer has ended.
        copy->process = pi.hProcess;
        // Gives the installer time to open its window before the wait looks.
        ::Sleep(kSetupSettleMs);
    }
}

void RemoveSetupCopy(SetupCopy* copy) {
    if (copy->process) {
        // The file of a running program cannot be deleted.
        ::WaitForSingleObject(copy->process, kSetupExitWaitMs);
        ::CloseHandle(copy->process);
        copy->process = nullptr;
    }
    if (copy->file[0]) ::DeleteFileW(copy->file);
    if (copy->dir[0]) ::RemoveDirectoryW(copy->dir);
    copy->file[0] = 0;
    copy->dir[0] = 0;
}

void WaitForSetupWindow() {
    while (::FindWindowW(nullptr, kSetupWindowTitle)) ::Sleep(kSetupPollMs);
}

HANDLE FindProcessByName(LPCWSTR name) {
    DWORD ids[1024];
    DWORD bytes = 0;
    if (!::K32EnumProcesses(ids, sizeof ids, &bytes)) return nullptr;

    wchar_t lower[MAX_PATH] = {};
    wcsncpy(lower, name, MAX_PATH - 1);
    for (wchar_t* c = lower; *c; ++c)
        if (*c >= L'A' && *c <= L'Z') *c = wchar_t(*c - L'A' + L'a');

    for (DWORD i = 0; i < bytes / sizeof(DWORD); ++i) {
        HANDLE process = ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, ids[i]);
        if (!process) continue;
        HMODULE modules[1024];
        DWORD needed = 0;
        wchar_t path[MAX_PATH] = {};
        if (::K32EnumProcessModules(process, modules, sizeof modules, &needed) && needed >= sizeof(HMODULE) &&
            ::K32GetModuleFileNameExW(process, modules[0], path, MAX_PATH)) {
            if (wcsstr(path, name) || wcsstr(path, lower)) return process;
        }
        ::CloseHandle(process);
    }
    return nullptr;
}

int CMorvexDlg::StartServiceProcess() {
    wchar_t dir[MAX_PATH + 1] = {};
    ModuleDir(dir, MAX_PATH + 1);
    if (HANDLE running = FindProcessByName(kServiceFileName)) {
        ::CloseHandle(running);
        return 0;
    }
    // By its full path, so nothing else of that name is started.
    wchar_t path[MAX_PATH * 2] = {};
    swprintf(path, MAX_PATH * 2, L"%ls\\%ls", dir, kServiceFileName);
    ::ShellExecuteW(nullptr, L"runas", path, nullptr, dir, SW_HIDE);
    ::Sleep(kServiceSettleMs);
    return 0;
}
