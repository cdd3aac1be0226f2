// The mailslot sender on its own, as both programs' code calls it: every
// send, whatever became of it, gives its client handle back exactly once.
#include "SlotReader.h"

#include <windows.h>
#include <winternl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Handles this process holds. Wine answers GetProcessHandleCount with 0
// (a process always holds some), so there the system's handle list is
// counted instead.
DWORD OwnHandleCount() {
    DWORD count = 0;
    if (GetProcessHandleCount(GetCurrentProcess(), &count) && count) return count;

    struct Entry {
        ULONG pid;
        BYTE type, flags;
        USHORT handle;
        PVOID object;
        ACCESS_MASK access;
    };
    struct List {
        ULONG count;
        Entry entries[1];
    };
    typedef NTSTATUS(WINAPI * Query)(ULONG, PVOID, ULONG, PULONG);
    const ULONG kSystemHandleInformation = 16;
    const NTSTATUS kLengthMismatch = NTSTATUS(0xC0000004L);
    Query query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
    if (!query) return 0;
    std::vector<unsigned char> buf(1 << 16);
    NTSTATUS status;
    for (;;) {
        ULONG needed = 0;
        status = query(kSystemHandleInformation, buf.data(), ULONG(buf.size()), &needed);
        if (status != kLengthMismatch) break;
        buf.resize(buf.size() * 2);
    }
    if (status != 0) return 0;
    const List* list = reinterpret_cast<const List*>(buf.data());
    for (ULONG i = 0; i < list->count; ++i)
        if (list->entries[i].pid == GetCurrentProcessId()) ++count;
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
    // Whatever the first open sets up once for the process is no leak.
    SendEffectRecord(MakeStopRecord());
    if (c.reader) {
        ASSERT_TRUE(reader.WaitForMessages(1, 5000));
    }

    const int kSends = 100;
    const DWORD before = OwnHandleCount();
    ASSERT_NE(before, 0u) << "no way to count this process's handles";
    for (int i = 0; i < kSends; ++i) {
        HANDLE slot = nullptr;
        SetLastError(ERROR_SUCCESS);
        SendResult result = SendEffectRecord(i % 2 ? FullRecord(i) : MakeStopRecord(), slot);
        DWORD error = GetLastError();
        ASSERT_EQ(result, c.result) << "send " << i;
        // A second close of the same handle fails with this error.
        ASSERT_NE(error, DWORD(ERROR_INVALID_HANDLE)) << "send " << i;
        ASSERT_EQ(slot, INVALID_HANDLE_VALUE) << "send " << i;
    }
    EXPECT_EQ(OwnHandleCount(), before) << "handles left open by " << kSends << " sends";
    if (c.reader) {
        EXPECT_TRUE(reader.WaitForMessages(size_t(kSends) + 1, 10000));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SenderHandle,
                         ::testing::Values(SendCase{"NobodyReading", false, SendResult::OpenFailed},
                                           SendCase{"ReaderThere", true, SendResult::Sent}),
                         [](const ::testing::TestParamInfo<SendCase>& i) { return std::string(i.param.what); });

}  // namespace
