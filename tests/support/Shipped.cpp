/*
 * Reads a PE file whole into memory and walks its DOS header, file header and section table to
 * list section names, replacing COFF long names of the form /N with the string at offset N of the
 * string table that follows the symbol table. DebugSections filters such a list, Manifest reads a
 * module's manifest resource 1, OwnArchitecture takes processorArchitecture from its first
 * assemblyIdentity tag, and BuildArchitecture reports the compile-time target.
 */
#include "Shipped.h"

#include <string.h>

namespace shipped {

std::vector<std::string> SectionNames(const std::wstring& path, bool* hasSymbols) {
    std::vector<std::string> names;
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return names;
    // Only the low part of the size is used; an unreadable or short file leaves the list empty.
    std::string bytes(GetFileSize(f, nullptr), '\0');
    DWORD got = 0;
    BOOL ok = ReadFile(f, &bytes[0], DWORD(bytes.size()), &got, nullptr);
    CloseHandle(f);
    if (!ok || got != bytes.size() || bytes.size() < sizeof(IMAGE_DOS_HEADER)) return names;

    const char* base = bytes.data();
    auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    // +4 skips the PE signature that e_lfanew points at.
    size_t fileHeaderAt = size_t(dos->e_lfanew) + 4;
    if (fileHeaderAt + sizeof(IMAGE_FILE_HEADER) > bytes.size()) return names;
    IMAGE_FILE_HEADER fh;
    memcpy(&fh, base + fileHeaderAt, sizeof fh);
    if (hasSymbols) *hasSymbols = fh.PointerToSymbolTable != 0 || fh.NumberOfSymbols != 0;
    // COFF symbol records are 18 bytes and the string table follows them: symbols at 0x1000 with
    // 10 records put it at 0x10B4.
    size_t strings = fh.PointerToSymbolTable ? size_t(fh.PointerToSymbolTable) + size_t(fh.NumberOfSymbols) * 18 : 0;
    size_t at = fileHeaderAt + sizeof fh + fh.SizeOfOptionalHeader;
    for (WORD i = 0; i < fh.NumberOfSections; ++i, at += sizeof(IMAGE_SECTION_HEADER)) {
        if (at + sizeof(IMAGE_SECTION_HEADER) > bytes.size()) break;
        IMAGE_SECTION_HEADER sh;
        memcpy(&sh, base + at, sizeof sh);
        // A name of 8 characters has no terminator, hence strnlen.
        std::string name(reinterpret_cast<const char*>(sh.Name), strnlen(reinterpret_cast<const char*>(sh.Name), 8));
        // "/N": the name stands at offset N of the string table.
        if (name.size() > 1 && name[0] == '/' && strings) {
            size_t off = strings + size_t(atoi(name.c_str() + 1));
            // An offset past the file leaves the /N name as it is.
            if (off < bytes.size()) name = std::string(base + off, strnlen(base + off, bytes.size() - off));
        }
        names.push_back(name);
    }
    return names;
}

std::vector<std::string> DebugSections(const std::vector<std::string>& names) {
    std::vector<std::string> debug;
    // A /N name that could not be resolved is counted as debug.
    for (const std::string& n : names)
        if (n.compare(0, 6, ".debug") == 0 || n.compare(0, 5, ".zdeb") == 0 || (!n.empty() && n[0] == '/'))
            debug.push_back(n);
    return debug;
}

std::string Manifest(HMODULE module) {
    HRSRC res = FindResourceW(module, MAKEINTRESOURCEW(1), RT_MANIFEST);
    if (!res) return std::string();
    // The length comes from SizeofResource, since the resource text carries no terminator.
    return std::string(static_cast<const char*>(LockResource(LoadResource(module, res))), SizeofResource(module, res));
}

std::string OwnArchitecture(const std::string& manifest) {
    size_t id = manifest.find("<assemblyIdentity");
    if (id == std::string::npos) return std::string();
    size_t end = manifest.find('>', id);
    const std::string key = "processorArchitecture=\"";
    size_t at = manifest.find(key, id);
    // The attribute must fall inside the opening tag; without a '>', end is npos and any later
    // match counts.
    if (at == std::string::npos || at > end) return std::string();
    at += key.size();
    return manifest.substr(at, manifest.find('"', at) - at);
}

const char* BuildArchitecture() {
#ifdef _WIN64
    return "amd64";
#else
    return "x86";
#endif
}

}  // namespace shipped
