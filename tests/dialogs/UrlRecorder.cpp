// Stands in for the browser in the dialog tests: registered as the http
// handler, it appends what it was asked to open (its command line after its
// own name) as one UTF-8 line to "opened.log" beside itself.
#include <windows.h>

#include <string>

namespace {

// The command line without the program's own (possibly quoted) name.
std::wstring Arguments() {
    const wchar_t* p = GetCommandLineW();
    if (*p == L'"') {
        ++p;
        while (*p && *p != L'"') ++p;
        if (*p) ++p;
    } else {
        while (*p && *p != L' ' && *p != L'\t') ++p;
    }
    while (*p == L' ' || *p == L'\t') ++p;
    return p;
}

}  // namespace

int wmain() {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring log(self);
    log = log.substr(0, log.rfind(L'\\') + 1) + L"opened.log";

    std::wstring line = Arguments();
    // The handler's command quotes the address.
    if (line.size() >= 2 && line.front() == L'"' && line.back() == L'"') line = line.substr(1, line.size() - 2);
    int n = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), (int)line.size(), nullptr, 0, nullptr, nullptr);
    std::string bytes(size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.c_str(), (int)line.size(), &bytes[0], n, nullptr, nullptr);
    bytes += "\n";

    HANDLE mutex = CreateMutexW(nullptr, FALSE, L"PrismelUrlRecorderLog");
    WaitForSingleObject(mutex, 10000);
    HANDLE f = CreateFileW(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    if (f != INVALID_HANDLE_VALUE) {
        WriteFile(f, bytes.data(), (DWORD)bytes.size(), &written, nullptr);
        CloseHandle(f);
    }
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    return f != INVALID_HANDLE_VALUE ? 0 : 1;
}
