// Simulated lighting HAL: an in-process COM server at the vendor's CLSID.
// It simulates modules from a configuration file, records every call in a
// log shared by all processes and keeps each device's current state.
#include "RgbHal.h"

#include <stdio.h>
#include <string>
#include <vector>

namespace {

// Set in DllMain; ModuleDir and DllRegisterServer read it.
HMODULE g_module;
// Raised by every SimHal and SimDevice constructor and never lowered, so once an object exists
// DllCanUnloadNow answers S_FALSE.
LONG g_liveObjects;
LONG g_locks;
// Numbers the SimHal objects of this process 1, 2, ...; the log shows the number as
// hal<pid>.<serial>.
LONG g_halSerial;

std::wstring ModuleDir() {
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(g_module, path, MAX_PATH);
    std::wstring s(path, n);
    size_t slash = s.find_last_of(L"\\/");
    // With no separator, the current directory "." is used.
    return slash == std::wstring::npos ? std::wstring(L".") : s.substr(0, slash);
}

std::wstring DirOf(const std::wstring& file) {
    size_t slash = file.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring(L".") : file.substr(0, slash);
}

std::wstring Resolve(const std::wstring& dir, const std::wstring& name) {
    // Names starting with a drive letter ("C:...") or a slash are used as given; anything else,
    // such as "calls.log", becomes dir\calls.log.
    if (name.size() >= 2 && (name[1] == L':' || name[0] == L'\\' || name[0] == L'/')) return name;
    return dir + L"\\" + name;
}

std::wstring ConfigPath() {
    wchar_t buf[MAX_PATH];
    DWORD n = GetEnvironmentVariableW(L"TSRSIM_CONFIG", buf, MAX_PATH);
    // A return of MAX_PATH or more is the size the value would need, so a too-long TSRSIM_CONFIG
    // is ignored like an unset one.
    if (n > 0 && n < MAX_PATH) return buf;
    return ModuleDir() + L"\\TsrHalSim.ini";
}

std::wstring IniString(const std::wstring& file, const wchar_t* section, const wchar_t* key, const wchar_t* def) {
    wchar_t buf[1024];
    // Values longer than the buffer come back truncated; a missing file or key gives def.
    GetPrivateProfileStringW(section, key, def, buf, 1024, file.c_str());
    return buf;
}

int IniInt(const std::wstring& file, const wchar_t* section, const wchar_t* key, int def) {
    return int(GetPrivateProfileIntW(section, key, def, file.c_str()));
}

const char kDefaultXml[] =
    "<?xml version=\"1.0\"?><root><version>1.0</version><type>1</type>"
    "<device><name>Simulated DRAM</name><id>1</id><layout><led_count>8</led_count>"
    "<size><width>8</width><height>1</height></size></layout>"
    "<supported_effect><effect><name>Static</name><id>1</id></effect></supported_effect>"
    "<smb_device_address>88</smb_device_address></device></root>";

// Null makes GetDeviceXml return a null BSTR, Empty a zero-length one and Text the stored xml.
enum class XmlKind { Text, Null, Empty };

struct DeviceConfig {
    XmlKind kind = XmlKind::Text;
    std::wstring xml;
    int xmlDelayMs = 0;
};

struct Config {
    std::wstring file;
    bool createOk = true;
    int delayMs = 0;
    std::wstring logPath;
    std::wstring statePath;
    std::vector<DeviceConfig> devices;
};

std::wstring Utf8ToWide(const std::string& s) {
    // The early return is needed because a zero-length conversion makes MultiByteToWideChar fail.
    if (s.empty()) return std::wstring();
    int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0);
    std::wstring w(size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), &w[0], n);
    return w;
}

std::string ReadFileBytes(const std::wstring& path) {
    std::string out;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return out;
    char buf[4096];
    DWORD got = 0;
    while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0) out.append(buf, got);
    CloseHandle(h);
    return out;
}

// Read at every object creation, so a test can change it between runs.
Config LoadConfig() {
    Config c;
    c.file = ConfigPath();
    std::wstring dir = DirOf(c.file);
    // Without the file, every profile read falls back to its default, and two devices with
    // kDefaultXml are simulated.
    bool present = GetFileAttributesW(c.file.c_str()) != INVALID_FILE_ATTRIBUTES;
    c.createOk = IniInt(c.file, L"hal", L"create", 1) != 0;
    c.delayMs = IniInt(c.file, L"hal", L"delay_ms", 0);
    c.logPath = Resolve(dir, IniString(c.file, L"hal", L"log", L"calls.log"));
    c.statePath = Resolve(dir, IniString(c.file, L"hal", L"state", L"state.ini"));
    int count = present ? IniInt(c.file, L"hal", L"devices", 0) : 2;
    for (int i = 0; i < count; ++i) {
        wchar_t section[32];
        swprintf(section, 32, L"device%d", i);
        DeviceConfig d;
        // For each device, "<null>" and "<empty>" select those kinds and an empty value selects
        // the built-in XML. Any other value names a file, resolved against the config's folder and
        // decoded as UTF-8; a file that cannot be read becomes zero-length text.
        std::wstring xml = present ? IniString(c.file, section, L"xml", L"") : L"";
        if (xml == L"<null>") {
            d.kind = XmlKind::Null;
        } else if (xml == L"<empty>") {
            d.kind = XmlKind::Empty;
        } else if (xml.empty()) {
            d.xml = Utf8ToWide(kDefaultXml);
        } else {
            d.xml = Utf8ToWide(ReadFileBytes(Resolve(dir, xml)));
        }
        d.xmlDelayMs = present ? IniInt(c.file, section, L"xml_delay_ms", 0) : 0;
        c.devices.push_back(d);
    }
    return c;
}

double NowMs() {
    // The frequency is read once, on first use; the result is milliseconds on the performance
    // counter's scale.
    static LARGE_INTEGER freq = [] { LARGE_INTEGER f; QueryPerformanceFrequency(&f); return f; }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) * 1000.0 / double(freq.QuadPart);
}

// One line per call, appended under a mutex that every process shares.
void LogCall(const Config& c, int hal, int dev, const char* method, const std::string& args) {
    char head[160];
    char devText[16];
    if (dev < 0) snprintf(devText, sizeof devText, "-");
    else snprintf(devText, sizeof devText, "%d", dev);
    // Tab-separated fields: time, process, thread, hal<process>.<serial>, device index or "-",
    // method, then the args.
    snprintf(head, sizeof head, "%.3f\t%lu\t%lu\thal%lu.%d\t%s\t%s\t", NowMs(),
             (unsigned long)GetCurrentProcessId(), (unsigned long)GetCurrentThreadId(),
             (unsigned long)GetCurrentProcessId(), hal, devText, method);
    std::string line = head + args + "\r\n";
    HANDLE mutex = CreateMutexW(nullptr, FALSE, L"TsrHalSimLog");
    // The wait is bounded at 5 s, and the write goes ahead whatever the wait returns.
    if (mutex) WaitForSingleObject(mutex, 5000);
    // FILE_APPEND_DATA puts every write at the current end of the file, and OPEN_ALWAYS creates
    // the log on first use.
    HANDLE h = CreateFileW(c.logPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(h, line.data(), DWORD(line.size()), &written, nullptr);
        CloseHandle(h);
    }
    if (mutex) {
        ReleaseMutex(mutex);
        CloseHandle(mutex);
    }
}

// The device's current effect, as the LEDs would show it.
void SaveState(const Config& c, int dev, int32_t effect, const std::string& colors, uint32_t progress) {
    wchar_t section[32], value[32];
    swprintf(section, 32, L"device%d", dev);
    // This is the log's named mutex, so state writes and log writes from all processes are
    // serialised together.
    HANDLE mutex = CreateMutexW(nullptr, FALSE, L"TsrHalSimLog");
    if (mutex) WaitForSingleObject(mutex, 5000);
    swprintf(value, 32, L"%ld", (long)effect);
    WritePrivateProfileStringW(section, L"effect", value, c.statePath.c_str());
    // StepEffect passes no list, so the colours of the last SetEffect stay in the state file;
    // progress is always rewritten, and SetEffect writes 0.
    if (!colors.empty()) {
        std::wstring w(colors.begin(), colors.end());
        WritePrivateProfileStringW(section, L"colors", w.c_str(), c.statePath.c_str());
    }
    swprintf(value, 32, L"%lu", (unsigned long)progress);
    WritePrivateProfileStringW(section, L"progress", value, c.statePath.c_str());
    if (mutex) {
        ReleaseMutex(mutex);
        CloseHandle(mutex);
    }
}

struct SimHal;

// refs starts at 1 and is only counted; nothing here deletes the object.
struct SimDevice : IRgbDevice {
    SimHal* owner;
    int index;
    LONG refs = 1;
    SimDevice(SimHal* o, int i) : owner(o), index(i) { InterlockedIncrement(&g_liveObjects); }

    HRESULT __stdcall QueryInterface(REFIID riid, void** out) override;
    ULONG __stdcall AddRef() override;
    ULONG __stdcall Release() override;
    HRESULT __stdcall GetDeviceXml(BSTR* xml) override;
    HRESULT __stdcall SetEffect(int32_t effect, const COLORREF* colors, uint32_t count) override;
    HRESULT __stdcall StepEffect(int32_t effect, uint32_t progress, int32_t reserved) override;
};

struct SimHal : IRgbHal {
    Config config;
    int serial;
    LONG refs = 1;
    std::vector<SimDevice*> devices;

    explicit SimHal(Config c) : config(std::move(c)), serial(int(InterlockedIncrement(&g_halSerial))) {
        InterlockedIncrement(&g_liveObjects);
        // One device per configured entry; index is its position both in config.devices and in the
        // enumeration.
        for (size_t i = 0; i < config.devices.size(); ++i) devices.push_back(new SimDevice(this, int(i)));
    }
    // delay_ms is applied at the start of every EnumDevices, GetDeviceXml, SetEffect and
    // StepEffect.
    void Delay() const { if (config.delayMs > 0) Sleep(DWORD(config.delayMs)); }
    void Log(int dev, const char* method, const std::string& args) const {
        LogCall(config, serial, dev, method, args);
    }

    HRESULT __stdcall QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        // IUnknown and IRgbHal are answered with the same pointer.
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IRgbHal)) {
            *out = static_cast<IRgbHal*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG __stdcall AddRef() override {
        ULONG r = ULONG(InterlockedIncrement(&refs));
        Log(-1, "AddRef", "refs=" + std::to_string(r));
        return r;
    }
    ULONG __stdcall Release() override {
        ULONG r = ULONG(InterlockedDecrement(&refs));
        Log(-1, "Release", "refs=" + std::to_string(r));
        // Devices may outlive a released HAL in a careless caller: keep both.
        return r;
    }
    HRESULT __stdcall EnumDevices(IRgbDevice** out, uint32_t* count) override {
        Delay();
        // The incoming *count is only recorded in the log; when an array is given, all n devices
        // are written to it.
        uint32_t in = count ? *count : 0;
        uint32_t n = uint32_t(devices.size());
        if (out)
            for (uint32_t i = 0; i < n; ++i) out[i] = devices[i];
        if (count) *count = n;
        Log(-1, "EnumDevices", std::string("array=") + (out ? "set" : "null") + " count_in=" +
                                   std::to_string(in) + " count_out=" + std::to_string(n));
        // Without count the array is still filled, but E_POINTER is returned.
        return count ? S_OK : E_POINTER;
    }
};

HRESULT SimDevice::QueryInterface(REFIID riid, void** out) {
    if (!out) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown)) {
        *out = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}
// Device reference counts are neither logged nor acted on.
ULONG SimDevice::AddRef() { return ULONG(InterlockedIncrement(&refs)); }
ULONG SimDevice::Release() { return ULONG(InterlockedDecrement(&refs)); }

HRESULT SimDevice::GetDeviceXml(BSTR* xml) {
    owner->Delay();
    const DeviceConfig& d = owner->config.devices[size_t(index)];
    // Both delays run before the pointer check, so even a call with a null pointer takes their
    // full time.
    if (d.xmlDelayMs > 0) Sleep(DWORD(d.xmlDelayMs));
    if (!xml) return E_POINTER;
    std::string what;
    switch (d.kind) {
    case XmlKind::Null: *xml = nullptr; what = "null"; break;
    case XmlKind::Empty: *xml = SysAllocString(L""); what = "empty"; break;
    // The caller frees the BSTR. Text kind copies the stored string, which is zero-length when its
    // file could not be read.
    default:
        *xml = SysAllocStringLen(d.xml.data(), UINT(d.xml.size()));
        what = "len=" + std::to_string(d.xml.size());
    }
    owner->Log(index, "GetDeviceXml", what);
    return S_OK;
}

std::string ColorList(const COLORREF* colors, uint32_t count) {
    std::string out;
    if (!colors) return "null";
    // A caller could pass any count: read no more than a module could have.
    uint32_t n = count < 64 ? count : 64;
    for (uint32_t i = 0; i < n; ++i) {
        char c[12];
        // Comma-separated values of at least six uppercase hex digits; {0xFF, 0xFF00} gives
        // "0000FF,00FF00". Count 0 gives "", which SaveState does not store.
        snprintf(c, sizeof c, "%s%06lX", i ? "," : "", (unsigned long)colors[i]);
        out += c;
    }
    return out;
}

HRESULT SimDevice::SetEffect(int32_t effect, const COLORREF* colors, uint32_t count) {
    owner->Delay();
    std::string list = ColorList(colors, count);
    // count is logged as the caller passed it, even when it is above 64.
    owner->Log(index, "SetEffect", "effect=" + std::to_string(effect) + " count=" + std::to_string(count) +
                                       " colors=" + list);
    SaveState(owner->config, index, effect, list, 0);
    return S_OK;
}

HRESULT SimDevice::StepEffect(int32_t effect, uint32_t progress, int32_t reserved) {
    owner->Delay();
    owner->Log(index, "StepEffect", "effect=" + std::to_string(effect) + " progress=" + std::to_string(progress) +
                                        " reserved=" + std::to_string(reserved));
    SaveState(owner->config, index, effect, std::string(), progress);
    return S_OK;
}

// A single static factory; AddRef and Release return fixed values because it is never freed.
struct Factory : IClassFactory {
    HRESULT __stdcall QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
            *out = static_cast<IClassFactory*>(this);
            // No AddRef, in line with the factory's uncounted lifetime.
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG __stdcall AddRef() override { return 2; }
    ULONG __stdcall Release() override { return 1; }
    HRESULT __stdcall CreateInstance(IUnknown* outer, REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        // The config is read fresh for every creation, and its delay runs before the create flag
        // is checked.
        Config c = LoadConfig();
        if (c.delayMs > 0) Sleep(DWORD(c.delayMs));
        if (!c.createOk) {
            // Logged with HAL number 0, since no SimHal exists yet.
            LogCall(c, 0, -1, "Create", "result=fail");
            return E_FAIL;
        }
        SimHal* hal = new SimHal(std::move(c));
        // The Create line is written before the interface check, so an unsupported riid still
        // leaves a HAL and a log line behind.
        hal->Log(-1, "Create", "result=ok devices=" + std::to_string(hal->devices.size()));
        // No QueryInterface here: the log should show only the caller's AddRefs.
        if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IRgbHal)) return E_NOINTERFACE;
        *out = static_cast<IRgbHal*>(hal);
        // The caller receives the HAL with refs at 1, the count set by its constructor.
        return S_OK;
    }
    HRESULT __stdcall LockServer(BOOL lock) override {
        // g_locks is read only by DllCanUnloadNow.
        if (lock) InterlockedIncrement(&g_locks);
        else InterlockedDecrement(&g_locks);
        return S_OK;
    }
};

Factory g_factory;

// The registry form of CLSID_TsrHal.
const wchar_t kClsidKey[] = L"CLSID\\{5E3A91C2-7D44-4B18-A6F0-2C9B81D4E317}";

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = instance;
        // Thread attach and detach notifications are not needed.
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

HRESULT __stdcall DllGetClassObject(REFCLSID clsid, REFIID riid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!IsEqualCLSID(clsid, CLSID_TsrHal)) return CLASS_E_CLASSNOTAVAILABLE;
    // The factory's QueryInterface decides which interfaces are accepted.
    return g_factory.QueryInterface(riid, out);
}

HRESULT __stdcall DllCanUnloadNow() { return (g_liveObjects == 0 && g_locks == 0) ? S_OK : S_FALSE; }

HRESULT __stdcall DllRegisterServer() {
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(g_module, path, MAX_PATH);
    std::wstring key = std::wstring(kClsidKey) + L"\\InprocServer32";
    HKEY h;
    // Needs write access to HKEY_CLASSES_ROOT; without it nothing is registered.
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr) != ERROR_SUCCESS)
        return E_ACCESSDENIED;
    // The byte size includes the terminating null.
    RegSetValueExW(h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path), (n + 1) * sizeof(wchar_t));
    const wchar_t model[] = L"Apartment";
    // Registers the class under the apartment threading model.
    RegSetValueExW(h, L"ThreadingModel", 0, REG_SZ, reinterpret_cast<const BYTE*>(model), sizeof model);
    RegCloseKey(h);
    return S_OK;
}

HRESULT __stdcall DllUnregisterServer() {
    std::wstring key = std::wstring(kClsidKey) + L"\\InprocServer32";
    // The subkey goes first because RegDeleteKeyW cannot delete a key that still has subkeys; both
    // results are ignored and S_OK is always returned.
    RegDeleteKeyW(HKEY_CLASSES_ROOT, key.c_str());
    RegDeleteKeyW(HKEY_CLASSES_ROOT, kClsidKey);
    return S_OK;
}

}  // extern "C"
