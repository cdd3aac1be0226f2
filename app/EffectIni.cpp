/*
 * Stores and reads effect choices through the Windows private-profile calls, using INI files in
 * the executable's directory and one section named "effect". BuildEffectPaths refreshes the shared
 * path globals, which callers then pass as the file arguments. Values are written with "%d" and
 * parsed back in base 10, so each COLORREF makes the round trip as a signed int.
 */
#include "EffectIni.h"
#include "SelectionState.h"

#include <stdlib.h>

namespace {

const wchar_t kSection[] = L"effect";
// Same order as the nine-entry colour arrays: LED 1 to 8, then the bar.
const wchar_t* const kColourKeys[kColourSlots] = {L"colors1", L"colors2", L"colors3", L"colors4", L"colors5",
                                                  L"colors6", L"colors7", L"colors8", L"colorbar"};

CString Number(int value) {
    CString s;
    s.Format(L"%d", value);
    return s;
}

}  // namespace

CString GetModuleDir() {
    wchar_t path[MAX_PATH + 1] = {};
    // The buffer has one element more than the size passed and starts zeroed, so it stays
    // terminated even if the path is truncated.
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    CString dir(path);
    int slash = dir.ReverseFind(L'\\');
    // "C:\App\prog.exe" gives "C:\App". A path without a backslash gives an empty string.
    return slash < 0 ? CString() : dir.Left(slash);
}

CString PathInDir(const CString& dir, LPCWSTR fileName) { return dir + L"\\" + fileName; }

void BuildEffectPaths() {
    g_strModuleDir = GetModuleDir();
    g_strEffectIni = PathInDir(g_strModuleDir, L"effect.ini");
    g_strEffect1Ini = PathInDir(g_strModuleDir, L"effect1.ini");
    g_strEffect2Ini = PathInDir(g_strModuleDir, L"effect2.ini");
    g_strEffect3Ini = PathInDir(g_strModuleDir, L"effect3.ini");
    g_strEffect4Ini = PathInDir(g_strModuleDir, L"effect4.ini");
}

void WriteEffectKey(const CString& file, LPCWSTR key, LPCWSTR value) {
    WritePrivateProfileStringW(kSection, key, value, file);
}

void WriteEffectChoice(const CString& file, int effect, LPCWSTR syncText, LPCWSTR barText,
                       const COLORREF* colors) {
    WriteEffectKey(file, L"effcet", Number(effect));
    WriteEffectKey(file, L"SYNC", syncText);
    WriteEffectKey(file, L"Bar", barText);
    // Colours are stored as signed numbers, as they were always printed.
    for (int i = 0; i < kColourSlots; ++i) WriteEffectKey(file, kColourKeys[i], Number(int(colors[i])));
}

CString ReadEffectText(const CString& file, LPCWSTR key) {
    wchar_t text[260] = {};
    // Values longer than 259 characters are truncated.
    GetPrivateProfileStringW(kSection, key, L"", text, 260, file);
    return CString(text);
}

// wcstol stops at the first non-digit. For example, "16777215" gives 0x00FFFFFF (white) and "abc"
// gives 0.
int EffectTextToInt(const CString& text) { return int(wcstol(text, nullptr, 10)); }

SavedEffect ReadSavedEffect(const CString& file) {
    // Read in the stored order, then converted.
    CString effect = ReadEffectText(file, L"effcet");
    CString sync = ReadEffectText(file, L"SYNC");
    CString bar = ReadEffectText(file, L"Bar");
    CString colours[kColourSlots];
    for (int i = 0; i < kColourSlots; ++i) colours[i] = ReadEffectText(file, kColourKeys[i]);

    SavedEffect s;
    s.effect = EffectTextToInt(effect);
    s.sync = EffectTextToInt(sync);
    s.bar = EffectTextToInt(bar);
    // The signed values written by WriteEffectChoice are cast back, so the bit patterns are
    // restored.
    for (int i = 0; i < 8; ++i) s.colors[i] = COLORREF(EffectTextToInt(colours[i]));
    s.colorBar = COLORREF(EffectTextToInt(colours[kBarSlot]));
    return s;
}
