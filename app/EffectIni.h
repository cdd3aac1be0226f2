// The five effect INI files beside the program: "effect.ini" for the
// shared choice and the mode of the last Apply, "effect1.ini" to
// "effect4.ini" for modules 1 to 4. One section "effect"; every value is
// a "%d" number. Only the start-up replay reads them back.
#pragma once
#include <windows.h>

#include "atlstr.h"

// Directory of the program's own executable, without a trailing backslash.
CString GetModuleDir();
// The directory, a backslash and the file name.
CString PathInDir(const CString& dir, LPCWSTR fileName);
// Rebuilds g_strModuleDir and the five file paths, in that order.
void BuildEffectPaths();

void WriteEffectKey(const CString& file, LPCWSTR key, LPCWSTR value);
// The twelve keys of one choice, in their stored order: "effcet", "SYNC",
// "Bar", "colors1" to "colors8", "colorbar". `colors` holds nine entries
// (LED 1 to 8, then the bar).
void WriteEffectChoice(const CString& file, int effect, LPCWSTR syncText, LPCWSTR barText,
                       const COLORREF* colors);

// The text of a key; a missing file, section or key gives "".
CString ReadEffectText(const CString& file, LPCWSTR key);
// The text converted in base 10; no leading digits give 0.
int EffectTextToInt(const CString& text);

// One file's choice, as numbers.
struct SavedEffect {
    int effect = 0;
    int sync = 0;
    int bar = 0;
    COLORREF colors[8] = {};
    COLORREF colorBar = 0;
};
SavedEffect ReadSavedEffect(const CString& file);
