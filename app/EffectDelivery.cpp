// Effect delivery of the main window: HAL bring-up, Apply, Reset and the
// replay of the saved effect at start-up.
#include "MorvexDlg.h"

#include "EffectIni.h"
#include "EffectRecord.h"
#include "HalBringUp.h"
#include "SelectionState.h"

#include <vector>

namespace {

// Bitmap states of the skin buttons that effect delivery reads.
const int kSyncOn = 199;
const int kModuleSelected = 204;
const int kModuleFileCount = 4;

const wchar_t kOpenFailed[] = L"打开不成功";
const wchar_t kWriteFailed[] = L"写不成功";

// Ownerless, with the system's default title.
void ShowMailslotBox(const wchar_t* text) { MessageBoxW(nullptr, text, nullptr, MB_OK); }

// Room for one entry per LED, zero-filled, so a LED count with no layout
// of its own never hands stale memory to the HAL, and never empty: with no
// LED count at all the HAL still gets an array, not NULL.
std::vector<COLORREF> LedArray(UINT count, COLORREF fill = 0) { return LedColourArray(count, fill); }

// LED colours into the per-LED array: eight as they are, or the first five
// corrected for 5-LED modules. Other LED counts keep the zeros.
void FillFromLeds(std::vector<COLORREF>& leds, const COLORREF* colors) {
    if (g_nLedCount == 8) {
        for (int i = 0; i < 8; ++i) leds[i] = colors[i];
    } else if (g_nLedCount == 5) {
        for (int i = 0; i < 5; ++i) leds[i] = CMorvexDlg::CorrectWhite5Led(colors[i]);
    }
}

// Every LED in the bar colour (corrected for 5-LED modules).
void FillFromBar(std::vector<COLORREF>& leds, COLORREF bar) {
    if (g_nLedCount == 8) {
        for (COLORREF& c : leds) c = bar;
    } else if (g_nLedCount == 5) {
        for (COLORREF& c : leds) c = CMorvexDlg::CorrectWhite5Led(bar);
    }
}

// Colour fields of a full record from nine colours (LED 1 to 8, bar); with
// 5-LED modules each passes the white correction. The background program
// finds its own LED count, so any other count gets the colours as they are.
void FillRecordColours(EffectRecord& record, const COLORREF* nine) {
    bool correct = g_nLedCount == 5;
    for (int i = 0; i < 8; ++i) record.clrLed[i] = correct ? CMorvexDlg::CorrectWhite5Led(nine[i]) : nine[i];
    record.clrBar = correct ? CMorvexDlg::CorrectWhite5Led(nine[kBarSlot]) : nine[kBarSlot];
}

EffectRecord FullRecord(int effect, bool bar) {
    EffectRecord record = MakeStopRecord();
    record.nEffect = effect;
    record.bBar = bar ? 1 : 0;
    return record;
}

// One send; g_hMailslot holds the handle only while it is open.
SendResult Send(const EffectRecord& record) {
    SendResult result = SendEffectRecord(record, g_hMailslot);
    g_hMailslot = nullptr;
    return result;
}

template <class DeviceList>
void ApplyToDevices(const DeviceList& devices, int effect, const std::vector<COLORREF>& leds) {
    for (IRgbDevice* device : devices)
        if (device) device->SetEffect(effect, leds.data(), g_nLedCount);
}

// The enumerated modules, never more than the module lists hold.
UINT ModuleCount() { return g_nDeviceCount < kMaxDevices ? g_nDeviceCount : kMaxDevices; }

// SYNC and the checks of modules 1 to 4, as their bitmaps show them.
struct DeliveryButtons {
    int sync = 0;
    int checks[kModuleFileCount] = {};
};

DeliveryButtons ReadDeliveryButtons(const CMPButton& sync, const CMPButton* checks) {
    DeliveryButtons b;
    for (int k = 0; k < kModuleFileCount; ++k) checks[k].GetBitmaps(&b.checks[k], nullptr, nullptr);
    sync.GetBitmaps(&b.sync, nullptr, nullptr);
    return b;
}

const CString& ModuleFile(int k) {
    const CString* files[kModuleFileCount] = {&g_strEffect1Ini, &g_strEffect2Ini, &g_strEffect3Ini,
                                              &g_strEffect4Ini};
    return *files[k - 1];
}

}  // namespace

COLORREF CMorvexDlg::CorrectWhite5Led(COLORREF color) {
    BYTE r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    if (r == 255 && g == 255 && b == 255) g = 120;
    return RGB(r, g, b);
}

void CMorvexDlg::InitHal() {
    HalDevices hal;
    BringUpResult result = BringUpHal(hal);
    m_pHal = hal.hal;
    if (result == BringUpResult::NoHal) {
        g_bHalReady = 0;
        return;
    }
    // At most eight devices: that is all the module lists hold.
    g_nDeviceCount = hal.count;
    for (UINT i = 0; i < hal.count; ++i) m_vecModules[i].push_back(hal.devices[i]);
    g_nLedCount = hal.ledCount;
}

void CMorvexDlg::OnBnClickedApply() {
    if (g_nEffect == 0) return;
    BuildEffectPaths();
    std::vector<COLORREF> leds = LedArray(g_nLedCount);

    const wchar_t* barText;
    if (g_bBar == 1) {
        barText = L"1";
        FillFromBar(leds, g_clrDevice[kBarSlot]);
        for (int id = IDC_LED1; id <= IDC_LED8; ++id)
            if (CWnd* field = GetDlgItem(id)) field->ShowWindow(SW_HIDE);
    } else {
        barText = L"0";
        FillFromLeds(leds, g_clrDevice);
        g_clrDevice[kBarSlot] = kWhite;
        g_clrDisplay[kBarSlot] = kWhite;
        if (CWnd* field = GetDlgItem(IDC_BAR)) field->ShowWindow(SW_HIDE);
    }

    // Sleep Lights Out goes out as Static in black; the colours come back
    // at the end.
    int effect = g_nEffect;
    bool lightsOut = false;
    if (effect == 14) {
        effect = 1;
        lightsOut = true;
        for (int i = 0; i < kColourSlots; ++i) {
            g_clrDevice[i] = 0;
            g_clrDisplay[i] = kWhite;
        }
        for (COLORREF& c : leds) c = 0;
    }

    DeliveryButtons buttons = ReadDeliveryButtons(m_btnSync, m_btnModuleCheck);
    Sleep(50);

    if (buttons.sync == kSyncOn) {
        EffectRecord record = FullRecord(effect, g_bBar == 1);
        FillRecordColours(record, g_clrDevice);
        // Nobody to hand it to: light the modules ourselves.
        if (Send(record) != SendResult::Sent)
            for (UINT k = 0; k < ModuleCount(); ++k) ApplyToDevices(m_vecModules[k], effect, leds);
        const CString* files[] = {&g_strEffectIni, &g_strEffect1Ini, &g_strEffect2Ini, &g_strEffect3Ini,
                                  &g_strEffect4Ini};
        for (const CString* file : files) WriteEffectChoice(*file, effect, L"1", barText, g_clrDevice);
    } else {
        SendResult result = Send(MakeStopRecord());
        if (result == SendResult::OpenFailed) ShowMailslotBox(kOpenFailed);
        if (result != SendResult::Sent) ShowMailslotBox(kWriteFailed);
        Sleep(50);
        for (int k = 1; k <= kModuleFileCount; ++k) {
            if (buttons.checks[k - 1] != kModuleSelected) continue;
            ApplyToDevices(m_vecModules[k - 1], effect, leds);
            WriteEffectKey(g_strEffectIni, L"SYNC", L"0");
            WriteEffectChoice(ModuleFile(k), effect, L"0", barText, g_clrDevice);
        }
    }

    Sleep(250);
    if (lightsOut)
        for (int i = 0; i < kColourSlots; ++i) g_clrDevice[i] = g_clrDisplay[i];
}

void CMorvexDlg::ResetEffect() {
    const int kReset = 255;
    std::vector<COLORREF> white = LedArray(g_nLedCount, kWhite);

    DeliveryButtons buttons = ReadDeliveryButtons(m_btnSync, m_btnModuleCheck);
    Sleep(50);

    if (buttons.sync == kSyncOn) {
        // The background program gets the colours from before the reset.
        EffectRecord record = FullRecord(kReset, g_bBar == 1);
        for (int i = 0; i < 8; ++i) record.clrLed[i] = g_clrDevice[i];
        record.clrBar = g_clrDevice[kBarSlot];
        SendResult result = Send(record);
        if (result == SendResult::OpenFailed) ShowMailslotBox(kOpenFailed);
        if (result != SendResult::Sent)
            for (UINT k = 0; k < ModuleCount(); ++k) ApplyToDevices(m_vecModules[k], kReset, white);
    } else {
        Send(MakeStopRecord());
        Sleep(50);
        for (int k = 1; k <= kModuleFileCount; ++k)
            if (buttons.checks[k - 1] == kModuleSelected) ApplyToDevices(m_vecModules[k - 1], kReset, white);
    }

    g_strModuleDir = GetModuleDir();
    g_strEffectIni = PathInDir(g_strModuleDir, L"effect.ini");
    WriteEffectKey(g_strEffectIni, L"effcet", L"255");

    for (int i = 0; i < kColourSlots; ++i) {
        g_clrDevice[i] = kWhite;
        g_clrDisplay[i] = kWhite;
    }
}

void CMorvexDlg::RestoreEffect() {
    // Paths of its own: the window's path strings are left to Apply and Reset.
    CString dir = GetModuleDir();
    CString effectIni = PathInDir(dir, L"effect.ini");
    g_strEffect1Ini = PathInDir(dir, L"effect1.ini");
    g_strEffect2Ini = PathInDir(dir, L"effect2.ini");
    g_strEffect3Ini = PathInDir(dir, L"effect3.ini");
    g_strEffect4Ini = PathInDir(dir, L"effect4.ini");

    // Nothing saved yet.
    if (ReadEffectText(effectIni, L"effcet").IsEmpty()) return;
    SavedEffect saved = ReadSavedEffect(effectIni);

    if (saved.sync == 1) {
        COLORREF nine[kColourSlots];
        for (int i = 0; i < 8; ++i) nine[i] = saved.colors[i];
        nine[kBarSlot] = saved.colorBar;
        EffectRecord record = FullRecord(saved.effect, saved.bar == 1);
        FillRecordColours(record, nine);
        if (Send(record) == SendResult::Sent) return;

        // No background program yet: light the modules ourselves, the bar
        // colour included when the bar was the target.
        std::vector<COLORREF> leds = LedArray(g_nLedCount);
        if (saved.bar == 1)
            FillFromBar(leds, saved.colorBar);
        else
            FillFromLeds(leds, saved.colors);
        for (UINT k = 0; k < ModuleCount(); ++k) ApplyToDevices(m_vecModules[k], saved.effect, leds);
        return;
    }

    // Per module: stop the background program's effect, then each present
    // module from its own file. A stop that did not arrive sets nothing.
    if (Send(MakeStopRecord()) != SendResult::Sent) {
        Sleep(50);
        return;
    }
    if (g_nDeviceCount >= 1 && g_nDeviceCount <= UINT(kModuleFileCount)) {
        for (UINT k = 1; k <= g_nDeviceCount; ++k) {
            for (IRgbDevice* device : m_vecModules[k - 1]) {
                SavedEffect module = ReadSavedEffect(ModuleFile(int(k)));
                std::vector<COLORREF> leds = LedArray(g_nLedCount);
                if (module.bar == 1)
                    FillFromBar(leds, module.colorBar);
                else
                    FillFromLeds(leds, module.colors);
                if (device) device->SetEffect(module.effect, leds.data(), g_nLedCount);
            }
        }
    }
    Sleep(50);
}
