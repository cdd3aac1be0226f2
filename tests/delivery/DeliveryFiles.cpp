/*
 * Helpers for delivery tests: they find the executable's folder, read and write files byte for
 * byte, and read the effect INI files back through the Windows profile API. IniKeys and
 * IniSections walk the NUL-separated lists that the profile calls fill in, narrowing each entry
 * with simhal::Narrow. ChoiceKeys and ColourList build the text a test compares against: the keys
 * of one stored choice and a comma-separated hex colour list.
 */
#include "DeliveryFiles.h"

#include "support/SimHal.h"

#include <stdio.h>

#include <fstream>
#include <sstream>

namespace dlv {

const wchar_t* const kIniNames[5] = {L"effect.ini", L"effect1.ini", L"effect2.ini", L"effect3.ini",
                                     L"effect4.ini"};

std::wstring ThisExeDir() {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self);
    // Keeps everything before the last backslash, so the result has no trailing separator and
    // JoinPath adds one.
    return path.substr(0, path.find_last_of(L'\\'));
}

std::wstring JoinPath(const std::wstring& dir, const std::wstring& name) { return dir + L"\\" + name; }

std::vector<std::pair<std::string, std::string>> IniKeys(const std::wstring& path) {
    std::vector<std::pair<std::string, std::string>> keys;
    if (!FileExists(path)) return keys;
    std::vector<wchar_t> buf(65536);
    DWORD n = GetPrivateProfileSectionW(L"effect", buf.data(), DWORD(buf.size()), path.c_str());
    // The buffer holds strings that each end in a NUL; n counts the characters copied, and an
    // empty string also ends the list.
    for (const wchar_t* p = buf.data(); p < buf.data() + n && *p; p += wcslen(p) + 1) {
        std::string line = simhal::Narrow(p);
        size_t eq = line.find('=');
        // A line without '=' becomes a key with an empty value; "SYNC=1" gives ("SYNC", "1").
        keys.emplace_back(line.substr(0, eq), eq == std::string::npos ? "" : line.substr(eq + 1));
    }
    return keys;
}

std::vector<std::string> IniSections(const std::wstring& path) {
    std::vector<std::string> names;
    std::vector<wchar_t> buf(65536);
    DWORD n = GetPrivateProfileSectionNamesW(buf.data(), DWORD(buf.size()), path.c_str());
    for (const wchar_t* p = buf.data(); p < buf.data() + n && *p; p += wcslen(p) + 1)
        names.push_back(simhal::Narrow(p));
    return names;
}

bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string ReadBytes(const std::wstring& path) {
    std::ifstream in(simhal::Narrow(path), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
    std::ofstream(simhal::Narrow(path), std::ios::binary) << bytes;
}

std::vector<std::pair<std::string, std::string>> ChoiceKeys(int effect, int sync, int bar, const unsigned* nine) {
    std::vector<std::pair<std::string, std::string>> keys = {
        {"effcet", std::to_string(effect)}, {"SYNC", std::to_string(sync)}, {"Bar", std::to_string(bar)}};
    // nine holds eight LED colours and then the bar colour; each is written as signed decimal, so
    // 0xFFFFFF gives "16777215".
    for (int i = 0; i < 8; ++i) keys.emplace_back("colors" + std::to_string(i + 1), std::to_string(int(nine[i])));
    keys.emplace_back("colorbar", std::to_string(int(nine[8])));
    return keys;
}

std::string ColourList(const std::vector<unsigned>& colours) {
    std::string out;
    for (size_t i = 0; i < colours.size(); ++i) {
        char c[12];
        // Twelve chars fit a comma, up to eight hex digits and the NUL; {0xFFFFFF, 0xFF} gives
        // "FFFFFF,0000FF".
        snprintf(c, sizeof c, "%s%06X", i ? "," : "", colours[i]);
        out += c;
    }
    return out;
}

}  // namespace dlv
