// Test side of the simulated HAL: writes its configuration, reads its call log.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace simhal {

// The build this test program belongs to: the shipped 32-bit programs (in
// the tests' prefix they run under WOW64) or the 64-bit build. Both trees
// run the whole suite; a case that sees a difference asks this.
constexpr bool kBuild32 = sizeof(void*) == 4;

// The HAL library as the vendor's installer puts it for this build, where
// the test session installs and registers the simulated HAL: the x86 one
// for a 32-bit program on 64-bit Windows, the x64 one for a 64-bit program.
inline const wchar_t* InstalledHalPath() {
    return kBuild32 ? L"C:\\Program Files\\Tessra\\Tsr_Tessra_DRAM_RGB_AIO\\x86\\TsrHal_x86.dll"
                    : L"C:\\Program Files\\Tessra\\Tsr_Tessra_DRAM_RGB_AIO\\x64\\TsrHal_x64.dll";
}

struct Call {
    double ms = 0;          // monotonic, shared by all processes
    unsigned long pid = 0;
    unsigned long tid = 0;
    std::string obj;        // "hal<pid>.<serial>"
    int dev = -1;           // -1 for calls on the HAL object
    std::string method;     // Create, AddRef, Release, EnumDevices, GetDeviceXml, SetEffect, StepEffect
    std::string args;       // "key=value key=value"

    std::string Arg(const std::string& key) const;   // "" when absent
    long long IntArg(const std::string& key) const;  // 0 when absent
};

struct Device {
    std::string xml;        // written to a file of its own
    bool nullXml = false;   // GetDeviceXml returns NULL
    bool emptyXml = false;  // GetDeviceXml returns ""
    int xmlDelayMs = 0;
};

// Description of a module with the given LED count.
std::string ModuleXml(int ledCount, const std::string& name = "DIMM");

// A configuration in a fresh directory of its own; Apply() points
// TSRSIM_CONFIG at it, so this process and its children use it.
class Config {
public:
    explicit Config(const std::string& name);
    std::vector<Device> devices;
    bool createFails = false;
    int delayMs = 0;

    void Apply();
    std::wstring Dir() const { return dir_; }
    std::wstring LogPath() const { return dir_ + L"\\calls.log"; }
    std::wstring StatePath() const { return dir_ + L"\\state.ini"; }
    std::vector<Call> Calls() const;
    void ClearLog() const;

private:
    std::wstring dir_;
};

std::vector<Call> ReadCalls(const std::wstring& logPath);
std::vector<Call> Only(const std::vector<Call>& calls, const std::string& method);

std::wstring Widen(const std::string& s);
std::string Narrow(const std::wstring& s);

}  // namespace simhal
