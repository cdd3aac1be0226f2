/*
 * Receives mailslot messages on a background thread. Open creates the slot and starts ReadLoop,
 * which stores each message with its arrival time under the mutex. Tests read copies through
 * Messages and WaitForMessages, and Close stops the thread before it closes the handle.
 */
#include "SlotReader.h"

#include "ServiceHarness.h"

#include <string.h>

EffectRecord SlotMessage::Record() const {
    EffectRecord r = MakeStopRecord();
    // Copies at most a record's size over a stop record, so a short message keeps the stop
    // record's values past its own end.
    memcpy(&r, bytes.data(), bytes.size() < sizeof r ? bytes.size() : sizeof r);
    return r;
}

bool SlotReader::Open(std::string* why) {
    // A maximum message size of 0 accepts messages of any size, and a read timeout of 0 makes
    // reads return at once.
    slot_ = CreateMailslotW(kMailslotName, 0, 0, nullptr);
    if (slot_ == INVALID_HANDLE_VALUE) {
        if (why) *why = "CreateMailslot failed: " + std::to_string(GetLastError());
        return false;
    }
    stop_ = false;
    thread_ = std::thread([this] { ReadLoop(); });
    return true;
}

void SlotReader::Close() {
    if (thread_.joinable()) {
        stop_ = true;
        // Joining before CloseHandle keeps ReadLoop from using a closed handle.
        thread_.join();
    }
    if (slot_ != INVALID_HANDLE_VALUE) CloseHandle(slot_);
    slot_ = INVALID_HANDLE_VALUE;
}

void SlotReader::ReadLoop() {
    while (!stop_) {
        // Larger than any record, so a longer message would show its length.
        DWORD next = MAILSLOT_NO_MESSAGE, waiting = 0;
        // Polls every millisecond instead of blocking in ReadFile, so the loop notices stop_
        // promptly.
        if (!GetMailslotInfo(slot_, nullptr, &next, &waiting, nullptr) || next == MAILSLOT_NO_MESSAGE) {
            Sleep(1);
            continue;
        }
        uint8_t buf[512];
        DWORD got = 0;
        if (!ReadFile(slot_, buf, sizeof buf, &got, nullptr)) continue;
        SlotMessage m;
        m.ms = svc::NowMs();
        m.bytes.assign(buf, buf + got);
        std::lock_guard<std::mutex> lock(mutex_);
        messages_.push_back(m);
    }
}

std::vector<SlotMessage> SlotReader::Messages() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_;
}

bool SlotReader::WaitForMessages(size_t n, DWORD timeoutMs) {
    return svc::WaitUntil([&] { return Messages().size() >= n; }, timeoutMs, 2);
}
