// The effect record that the desktop program sends to the background
// program, one record per mailslot message, and the sender's side of the
// mailslot. Kept free of window code: both programs use it.
#pragma once
#include <windows.h>
#include <stddef.h>
#include <stdint.h>

constexpr wchar_t kMailslotName[] = L"\\\\.\\mailslot\\slot";

struct EffectRecord {
    int32_t nEffect = 0;      // effect code; 0 stops the background program's effect
    uint8_t bBar = 0;         // 1: every LED shows clrBar
    uint8_t reserved[3] = {}; // sent as 0 whatever they hold, ignored by the reader
    uint32_t clrLed[8] = {};  // LED 1..8, 0x00BBGGRR
    uint32_t clrBar = 0;      // 0x00BBGGRR
};

// The byte layout is the wire format; the compiler must not pad it.
static_assert(sizeof(EffectRecord) == 44, "EffectRecord is 44 bytes");
static_assert(offsetof(EffectRecord, nEffect) == 0, "nEffect at 0");
static_assert(offsetof(EffectRecord, bBar) == 4, "bBar at 4");
static_assert(offsetof(EffectRecord, reserved) == 5, "reserved at 5");
static_assert(offsetof(EffectRecord, clrLed) == 8, "clrLed at 8");
static_assert(offsetof(EffectRecord, clrBar) == 40, "clrBar at 40");

// Effect code 0 and every other byte 0.
EffectRecord MakeStopRecord();

enum class SendResult {
    Sent,         // the one WriteFile call succeeded
    OpenFailed,   // no mailslot at that moment; nothing was written
    WriteFailed,  // opened, but the write failed
};

// Opens the mailslot, writes the record with one WriteFile (its reserved
// bytes as 0) and closes the handle once. `slot` holds the client handle
// from the open to the close and is INVALID_HANDLE_VALUE afterwards.
SendResult SendEffectRecord(const EffectRecord& record, HANDLE& slot);
// The same, with a handle of its own.
SendResult SendEffectRecord(const EffectRecord& record);
