// The mailslot sender on its own, as both programs' code calls it: every
// send, whatever became of it, gives its client handle back exactly once.
#include "SlotReader.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <cstdint>

namespace {

// Handles this process holds. Wine answers GetProcessHandleCount with 0
// (a process always holds some), so there every handle value is tried on
// this process alone: the system-wide handle list is no way out, since
// asking Wine 8's server for it while other processes come and go can
// bring the server down.
DWORD OwnHandleCount() {
    DWORD count = 0;
    if (GetProcessHandleCount(GetCurrentProcess(), &count) && count) return count;
    for (uintptr_t value = 4; value < 0x10000; value += 4) {
        DWORD flags = 0;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++count;
    }
    return count;
}

EffectRecord FullRecord(int i) {
    EffectRecord r = MakeStopRecord();
    r.nEffect = 1 + i % 13;
    r.bBar = uint8_t(i & 1);
    for (int k = 0; k < 8; ++k) r.clrLed[k] = 0x010203u * uint32_t(k + i);
    r.clrBar = 0x0000FFu;
    return r;
}

// A write that fails after a good open cannot be made under Wine: it takes
// a 44-byte message on a mailslot made for at most 40, and a full one
// blocks the writer instead of failing it.
struct SendCase {
    const char* what;
    bool reader;        // a reader owns the mailslot
    SendResult result;  // of every send
};

void PrintTo(const SendCase& c, std::ostream* os) { *os << c.what; }

class SenderHandle : public ::testing::TestWithParam<SendCase> {};

TEST_P(SenderHandle, IsClosedExactlyOnceOnEverySend) {
    const SendCase& c = GetParam();
    SlotReader reader;
    if (c.reader) {
        std::string why;
        ASSERT_TRUE(reader.Open(&why)) << why;
    }
    const int kSends = 100;
    const DWORD before = OwnHandleCount();
    ASSERT_NE(before, 0u) << "no way to count this process's handles";
    int otherResults = 0, invalidHandle = 0, handleKept = 0;
    for (int i = 0; i < kSends; ++i) {
        HANDLE slot = nullptr;
        SetLastError(ERROR_SUCCESS);
        SendResult result = SendEffectRecord(i % 2 ? FullRecord(i) : MakeStopRecord(), slot);
        // A second close of the same handle fails with this error.
        if (GetLastError() == ERROR_INVALID_HANDLE) ++invalidHandle;
        if (result != c.result) ++otherResults;
        if (slot != INVALID_HANDLE_VALUE) ++handleKept;
    }
    // Counted before any failure is reported: printing one opens handles.
    const DWORD after = OwnHandleCount();
    EXPECT_EQ(otherResults, 0) << "sends with another result";
    EXPECT_EQ(invalidHandle, 0) << "sends that ended with ERROR_INVALID_HANDLE";
    EXPECT_EQ(handleKept, 0) << "sends that left the handle variable set";
    EXPECT_EQ(after, before) << "handles left open by " << kSends << " sends";
    if (c.reader) {
        EXPECT_TRUE(reader.WaitForMessages(size_t(kSends), 10000));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SenderHandle,
                         ::testing::Values(SendCase{"NobodyReading", false, SendResult::OpenFailed},
                                           SendCase{"ReaderThere", true, SendResult::Sent}),
                         [](const ::testing::TestParamInfo<SendCase>& i) { return std::string(i.param.what); });

}  // namespace
