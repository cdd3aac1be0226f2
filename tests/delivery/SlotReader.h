// The background program's end of \\.\mailslot\slot, for tests: creates
// the mailslot and keeps every message it reads, with the time it was read
// on the call log's clock. Tests that use it take the "mailslot" lock.
#pragma once
#include <windows.h>
#include <stdint.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "EffectRecord.h"

struct SlotMessage {
    std::vector<uint8_t> bytes;
    double ms = 0;

    // The message as a record; fields past its end read as 0.
    EffectRecord Record() const;
};

class SlotReader {
public:
    SlotReader() = default;
    ~SlotReader() { Close(); }
    SlotReader(const SlotReader&) = delete;
    SlotReader& operator=(const SlotReader&) = delete;

    // False when the mailslot cannot be created (one exists already).
    bool Open(std::string* why = nullptr);
    void Close();

    std::vector<SlotMessage> Messages() const;
    // True once at least n messages have come.
    bool WaitForMessages(size_t n, DWORD timeoutMs);

private:
    void ReadLoop();

    HANDLE slot_ = INVALID_HANDLE_VALUE;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<SlotMessage> messages_;
    volatile bool stop_ = false;
};
