/*
 * Builds effect records and writes each one to the background program's mailslot. A client handle
 * is opened and closed for every record, so no handle stays open between sends.
 */
#include "EffectRecord.h"

#include <string.h>

EffectRecord MakeStopRecord() {
    EffectRecord r;
    memset(&r, 0, sizeof r);
    return r;
}

SendResult SendEffectRecord(const EffectRecord& record, HANDLE& slot) {
    // OPEN_EXISTING fails while no receiver has created the mailslot, which gives OpenFailed.
    slot = CreateFileW(kMailslotName, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (slot == INVALID_HANDLE_VALUE) return SendResult::OpenFailed;

    // A buffer of the send's own, so the message is exactly the 44 bytes.
    unsigned char bytes[sizeof(EffectRecord)];
    memcpy(bytes, &record, sizeof bytes);
    memset(bytes + offsetof(EffectRecord, reserved), 0, sizeof record.reserved);
    DWORD written = 0;
    BOOL ok = WriteFile(slot, bytes, sizeof bytes, &written, nullptr);

    CloseHandle(slot);
    slot = INVALID_HANDLE_VALUE;
    return ok ? SendResult::Sent : SendResult::WriteFailed;
}

SendResult SendEffectRecord(const EffectRecord& record) {
    HANDLE slot = INVALID_HANDLE_VALUE;
    return SendEffectRecord(record, slot);
}
