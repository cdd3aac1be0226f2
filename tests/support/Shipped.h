// Checks on a shipped program's file: its sections and its manifest.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace shipped {

// Section names of a PE file (long names resolved through the string
// table); empty when the file cannot be read.
std::vector<std::string> SectionNames(const std::wstring& path, bool* hasSymbols = nullptr);

// Names among those that are debug sections.
std::vector<std::string> DebugSections(const std::vector<std::string>& names);

// The text of the program's manifest (RT_MANIFEST 1).
std::string Manifest(HMODULE module);

// processorArchitecture of the manifest's own assemblyIdentity, the first one.
std::string OwnArchitecture(const std::string& manifest);

// What this build runs as: "x86" or "amd64".
const char* BuildArchitecture();

}  // namespace shipped
