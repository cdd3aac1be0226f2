// The effect INI files beside a program, read back the way a person would
// look at them: which keys, in which order, with which text.
#pragma once
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace dlv {

extern const wchar_t* const kIniNames[5];  // "effect.ini", "effect1.ini" .. "effect4.ini"

std::wstring ThisExeDir();
std::wstring JoinPath(const std::wstring& dir, const std::wstring& name);

// Keys of section "effect" in file order; empty when there is none.
std::vector<std::pair<std::string, std::string>> IniKeys(const std::wstring& path);
// Every section name of the file.
std::vector<std::string> IniSections(const std::wstring& path);
bool FileExists(const std::wstring& path);
std::string ReadBytes(const std::wstring& path);
void WriteBytes(const std::wstring& path, const std::string& bytes);

// The twelve keys of one stored choice, as Apply writes them.
std::vector<std::pair<std::string, std::string>> ChoiceKeys(int effect, int sync, int bar, const unsigned* nine);

// "RRGGBB,..." as the HAL's call log writes a colour list.
std::string ColourList(const std::vector<unsigned>& colours);

}  // namespace dlv
