// Stand-in for the vendor's installer of the lighting HAL, carried by the
// desktop program. Like the vendor's, it shows its window first, installs
// and registers the library where the desktop program looks for it, and
// closes its window only when all of that is done.
#include <windows.h>

#include <string>

#include "HalLibraryPath.h"

namespace {

const wchar_t kTitle[] = L"Tessra_DRAM_RGB_AIO Setup";
const int IDR_HAL_LIBRARY = 1;

void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

bool MakeFolders(const std::wstring& file) {
    for (size_t at = file.find(L'\\', 3); at != std::wstring::npos; at = file.find(L'\\', at + 1)) {
        std::wstring dir = file.substr(0, at);
        if (!CreateDirectoryW(dir.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
    }
    return true;
}

bool WriteLibrary(const std::wstring& path) {
    HMODULE self = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(self, MAKEINTRESOURCEW(IDR_HAL_LIBRARY), MAKEINTRESOURCEW(10));  // RT_RCDATA
    DWORD size = found ? SizeofResource(self, found) : 0;
    HGLOBAL loaded = size ? LoadResource(self, found) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) return false;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = WriteFile(file, bytes, size, &written, nullptr) && written == size;
    ok = CloseHandle(file) && ok;
    if (!ok) DeleteFileW(path.c_str());
    return ok;
}

bool Register(const std::wstring& path) {
    HMODULE lib = LoadLibraryW(path.c_str());
    if (!lib) return false;
    typedef HRESULT(__stdcall * RegisterFn)();
    RegisterFn fn = (RegisterFn)(void*)GetProcAddress(lib, "DllRegisterServer");
    bool ok = fn && SUCCEEDED(fn());
    FreeLibrary(lib);
    return ok;
}

bool Install() {
    wchar_t path[MAX_PATH] = {};
    MultiByteToWideChar(CP_ACP, 0, HalLibraryPath(), -1, path, MAX_PATH);
    return MakeFolders(path) && WriteLibrary(path) && Register(path);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE inst, HINSTANCE, LPWSTR, int) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = inst;
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"TsrSetupWindow";
    RegisterClassW(&wc);
    HWND wnd = CreateWindowExW(0, wc.lpszClassName, kTitle, WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, CW_USEDEFAULT,
                               CW_USEDEFAULT, 420, 140, nullptr, nullptr, inst, nullptr);
    CreateWindowExW(0, L"STATIC", L"Installing the Tessra DRAM RGB package...", WS_CHILD | WS_VISIBLE, 20, 30, 360,
                    20, wnd, nullptr, inst, nullptr);
    UpdateWindow(wnd);
    Pump();

    bool ok = Install();

    DestroyWindow(wnd);
    Pump();
    // An installer may still tidy up after its window has gone; tests ask
    // for that with TSRSETUP_LINGER_MS.
    wchar_t linger[16] = {};
    if (GetEnvironmentVariableW(L"TSRSETUP_LINGER_MS", linger, 16) && linger[0]) Sleep(wcstoul(linger, nullptr, 10));
    return ok ? 0 : 1;
}
