/*
 * Writes a configuration for the simulated HAL into a temporary directory of its own, and reads
 * back the tab-separated call log kept there. Config collects the device descriptions. Apply()
 * writes TsrHalSim.ini, plus one XML file for each device that has real content, points
 * TSRSIM_CONFIG at the ini and then deletes any earlier log and state file. Calls() and
 * ReadCalls() turn the log into Call records, Only() filters them by method, and Arg/IntArg pull
 * key=value words from a call's arguments. Widen and Narrow convert between UTF-8 and UTF-16 for
 * names and paths.
 */
#include "SimHal.h"

#include <stdio.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

namespace simhal {

std::wstring Widen(const std::string& s) {
    if (s.empty()) return std::wstring();
    // The first call only measures the UTF-16 length and the second fills the buffer; because an
    // explicit length is passed, no terminator is counted, so w holds exactly n characters.
    int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0);
    std::wstring w(size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), &w[0], n);
    return w;
}

std::string Narrow(const std::wstring& w) {
    if (w.empty()) return std::string();
    int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), &s[0], n, nullptr, nullptr);
    return s;
}

// Returns the text after the first whitespace-separated word that begins with "key=". For args
// "r=255 gb=7 g=0" and key "g", "gb=7" fails because '=' must follow the key, and the result is
// "0".
std::string Call::Arg(const std::string& key) const {
    std::istringstream in(args);
    std::string word;
    while (in >> word)
        if (word.compare(0, key.size() + 1, key + "=") == 0) return word.substr(key.size() + 1);
    return std::string();
}

// atoll yields 0 both for an absent key and for a non-numeric value.
long long Call::IntArg(const std::string& key) const { return atoll(Arg(key).c_str()); }

std::string ModuleXml(int ledCount, const std::string& name) {
    std::ostringstream x;
    x << "<?xml version=\"1.0\"?><root><version>1.0</version><type>1</type><device><name>" << name
      << "</name><id>1</id><layout><led_count>" << ledCount << "</led_count>"
      << "<size><width>" << ledCount << "</width><height>1</height></size><led_name>";
    // Only the first 16 LEDs get names, while led_count and width carry the full count.
    for (int i = 0; i < ledCount && i < 16; ++i) x << "<led>LED" << (i + 1) << "</led>";
    x << "</led_name></layout><supported_effect><effect><name>Static</name><id>1</id></effect>"
      << "</supported_effect><smb_device_address>88</smb_device_address></device></root>";
    return x.str();
}

Config::Config(const std::string& name) {
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    wchar_t unique[64];
    // The process id and tick count keep this directory apart from those of other processes and of
    // earlier configs with the same name.
    swprintf(unique, 64, L"simhal-%ls-%lu-%lu", Widen(name).c_str(), (unsigned long)GetCurrentProcessId(),
             (unsigned long)GetTickCount());
    dir_ = std::wstring(tmp) + unique;
    CreateDirectoryW(dir_.c_str(), nullptr);
}

void Config::Apply() {
    std::wstring ini = dir_ + L"\\TsrHalSim.ini";
    std::ostringstream o;
    // create=0 tells the simulated HAL to fail creation.
    o << "[hal]\r\ncreate=" << (createFails ? 0 : 1) << "\r\ndevices=" << devices.size()
      << "\r\ndelay_ms=" << delayMs << "\r\nlog=calls.log\r\nstate=state.ini\r\n";
    for (size_t i = 0; i < devices.size(); ++i) {
        const Device& d = devices[i];
        o << "[device" << i << "]\r\n";
        // A null or empty description is written as a marker in the ini instead of as a file.
        if (d.nullXml) {
            o << "xml=<null>\r\n";
        } else if (d.emptyXml) {
            o << "xml=<empty>\r\n";
        } else {
            std::string file = "device" + std::to_string(i) + ".xml";
            std::ofstream(Narrow(dir_ + L"\\") + file, std::ios::binary) << d.xml;
            o << "xml=" << file << "\r\n";
        }
        o << "xml_delay_ms=" << d.xmlDelayMs << "\r\n";
    }
    std::ofstream(Narrow(ini), std::ios::binary) << o.str();
    SetEnvironmentVariableW(L"TSRSIM_CONFIG", ini.c_str());
    // Clearing after writing means each Apply starts with no log or state from before.
    ClearLog();
}

void Config::ClearLog() const {
    DeleteFileW(LogPath().c_str());
    DeleteFileW(StatePath().c_str());
}

std::vector<Call> Config::Calls() const { return ReadCalls(LogPath()); }

std::vector<Call> ReadCalls(const std::wstring& logPath) {
    std::vector<Call> calls;
    std::ifstream in(Narrow(logPath), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> f;
        size_t start = 0;
        // Splits on every tab, so a line that has more than seven fields still parses.
        for (;;) {
            size_t tab = line.find('\t', start);
            f.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        if (f.size() < 7) continue;  // a line still being written
        Call c;
        c.ms = atof(f[0].c_str());
        c.pid = strtoul(f[1].c_str(), nullptr, 10);
        c.tid = strtoul(f[2].c_str(), nullptr, 10);
        c.obj = f[3];
        // "-" marks a call on the HAL object itself.
        c.dev = f[4] == "-" ? -1 : atoi(f[4].c_str());
        c.method = f[5];
        c.args = f[6];
        calls.push_back(c);
    }
    return calls;
}

// Keeps the log order of the matching calls.
std::vector<Call> Only(const std::vector<Call>& calls, const std::string& method) {
    std::vector<Call> out;
    for (const Call& c : calls)
        if (c.method == method) out.push_back(c);
    return out;
}

}  // namespace simhal
