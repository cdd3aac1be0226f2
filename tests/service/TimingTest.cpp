// The timing tables and the interval they hand to a run.
#include "EffectRecord.h"
#include "EffectTiming.h"
#include "EffectWorker.h"

#include <gtest/gtest.h>
#include <string.h>

#include <new>

namespace {

// Checks the LED effect timing tables, the progress scaling and the record sent to a mailslot.
// Each lookup returns a step count, writes the interval through its pointer and stores it in
// g_nInterval, which both table lookups share. Codes outside a table return 1 step and hand back
// whatever interval was stored last, so those tests first set that value themselves.
// SendEffectRecord is tested with no receiver and against a mailslot the test creates, whose raw
// bytes it reads back.
struct Row {
    int32_t effect;
    int32_t steps8, interval8, steps5, interval5;
};

// Every row of both tables; 4, 8 and 11 differ between them in small ways.
const Row kRows[] = {
    {2, 30, 5000, 30, 5000},    {3, 40, 1800, 40, 1650},    {4, 31, 8000, 30, 7420},
    {5, 30, 3950, 30, 3800},    {6, 30, 64500, 30, 64500},  {7, 79, 1500, 79, 950},
    {8, 79, 21500, 58, 16400},  {9, 47, 1030, 47, 800},     {10, 47, 18000, 47, 12200},
    {11, 40, 4000, 46, 5210},   {12, 23, 2000, 23, 2000},   {13, 32, 1000, 32, 1000},
    {255, 30, 3950, 30, 3800},
};

TEST(EffectTiming, BothTablesRowByRow) {
    for (const Row& r : kRows) {
        // Starting at -1 makes a lookup that never writes the pointer fail the next check.
        int32_t interval = -1;
        EXPECT_EQ(GetEffectTiming8Led(r.effect, &interval), r.steps8) << "8 LEDs, effect " << r.effect;
        EXPECT_EQ(interval, r.interval8) << "8 LEDs, effect " << r.effect;
        // The lookup must also leave the same value in the shared g_nInterval, which later
        // out-of-table lookups fall back on.
        EXPECT_EQ(g_nInterval.load(), r.interval8) << "8 LEDs, effect " << r.effect;
        interval = -1;
        EXPECT_EQ(GetEffectTiming5Led(r.effect, &interval), r.steps5) << "5 LEDs, effect " << r.effect;
        EXPECT_EQ(interval, r.interval5) << "5 LEDs, effect " << r.effect;
        EXPECT_EQ(g_nInterval.load(), r.interval5) << "5 LEDs, effect " << r.effect;
    }
}

TEST(EffectTiming, CodesOutsideTheTableKeepTheLastInterval) {
    int32_t interval = 0;
    // Effect 7 with 8 LEDs stores 1500, a value no out-of-table call could produce by chance from
    // the reset 0.
    GetEffectTiming8Led(7, &interval);
    ASSERT_EQ(g_nInterval.load(), 1500);
    // Covers the codes just beside the table (1, 14, 256), negatives and both int32 extremes.
    for (int32_t code : {0, 1, 14, 100, 256, -1, -255, 0x7FFFFFFF, int32_t(0x80000000)}) {
        interval = 0;
        EXPECT_EQ(GetEffectTiming8Led(code, &interval), 1) << code;
        EXPECT_EQ(interval, 1500) << code;
        interval = 0;
        EXPECT_EQ(GetEffectTiming5Led(code, &interval), 1) << code;
        EXPECT_EQ(interval, 1500) << code;
        EXPECT_EQ(g_nInterval.load(), 1500) << code;
    }
}

// Each expected value is elapsed * 30 / steps in uint32, truncated: 8100 * 30 = 243000, and 243000
// / 31 = 7838.
TEST(StepProgress, ScalesTheCycleIn32BitUnsigned) {
    struct Case {
        uint32_t elapsed;
        int32_t steps;
        uint32_t progress;
    } cases[] = {
        {0, 30, 0},
        {4050, 30, 4050},         // effect 5 with 8 LEDs: scale 1
        {8100, 31, 7838},         // effect 4 with 8 LEDs: 30 / 31
        {1100, 32, 1031},         // effect 13
        {101, 1, 3030},           // outside the table: 1 step
        {0x10000000u, 1, 0xE0000000u},  // the product wraps modulo 2^32
        {0x08888889u, 1, 14u},    // 30 * 0x08888889 = 2^32 + 14
    };
    for (const Case& c : cases)
        EXPECT_EQ(StepProgress(c.elapsed, c.steps), c.progress) << c.elapsed << " / " << c.steps;
}

TEST(EffectRecord, StopRecordIsAllZero) {
    EffectRecord r = MakeStopRecord();
    const unsigned char* b = reinterpret_cast<const unsigned char*>(&r);
    for (size_t i = 0; i < sizeof r; ++i) EXPECT_EQ(b[i], 0) << i;
}

TEST(EffectRecord, SendWithoutReceiverFailsTheOpenAndLeavesNoHandle) {
    // The slot starts as an arbitrary valid-looking value, so the check shows the failed send
    // overwrote it.
    HANDLE slot = reinterpret_cast<HANDLE>(uintptr_t(0x1234));
    EXPECT_EQ(SendEffectRecord(MakeStopRecord(), slot), SendResult::OpenFailed);
    EXPECT_EQ(slot, INVALID_HANDLE_VALUE);
}

// The sender against a mailslot of the test's own: each record arrives as
// one message of exactly 44 bytes, its reserved bytes 0 whatever the
// caller's record held.
TEST(EffectRecord, SenderWrites44BytesWithTheReservedBytesZero) {
    // A max message size of 0 accepts any size, and a read timeout of 0 makes ReadFile return at
    // once.
    HANDLE server = CreateMailslotW(kMailslotName, 0, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE) << "another mailslot of that name exists";

    EffectRecord full;
    full.nEffect = 0x01020304;
    full.bBar = 1;
    full.reserved[0] = 0xAA;
    full.reserved[1] = 0xBB;
    full.reserved[2] = 0xCC;
    for (int i = 0; i < 8; ++i) full.clrLed[i] = 0x00111111u * uint32_t(i + 1);
    full.clrBar = 0x00DEADBEu;
    unsigned char expected[44];
    memcpy(expected, &full, sizeof expected);
    // Bytes 5 to 7 are where the expected layout puts reserved; the sender must send them as 0.
    expected[5] = expected[6] = expected[7] = 0;

    unsigned char zero[44] = {};
    struct {
        const EffectRecord record;
        const unsigned char* bytes;
    } sends[] = {{full, expected}, {MakeStopRecord(), zero}};
    for (const auto& send : sends) {
        HANDLE slot = nullptr;
        EXPECT_EQ(SendEffectRecord(send.record, slot), SendResult::Sent);
        // After a successful send the slot is also left invalid, so no handle outlives the call.
        EXPECT_EQ(slot, INVALID_HANDLE_VALUE);
        DWORD next = 0, waiting = 0;
        ASSERT_TRUE(GetMailslotInfo(server, nullptr, &next, &waiting, nullptr));
        EXPECT_EQ(waiting, 1u) << "one message per record";
        EXPECT_EQ(next, 44u);
        // The buffer is larger than a record and prefilled, so a longer message would show up in
        // n.
        unsigned char got[100];
        memset(got, 0x5A, sizeof got);
        DWORD n = 0;
        ASSERT_TRUE(ReadFile(server, got, sizeof got, &n, nullptr));
        ASSERT_EQ(n, 44u);
        for (int i = 0; i < 44; ++i) EXPECT_EQ(got[i], send.bytes[i]) << "byte " << i;
    }
    // The sender must not zero the reserved bytes of the caller's own record.
    EXPECT_EQ(full.reserved[0], 0xAA) << "the caller's record is its own";
    CloseHandle(server);
}

// Made on memory that holds something else, a record still starts as 0.
TEST(EffectRecord, StartsAllZero) {
    // Placement new needs storage aligned for EffectRecord.
    alignas(EffectRecord) unsigned char raw[sizeof(EffectRecord)];
    // Filling with 0xA5 means any byte the constructor leaves untouched fails the check.
    memset(raw, 0xA5, sizeof raw);
    EffectRecord* r = new (raw) EffectRecord;
    const unsigned char* b = reinterpret_cast<const unsigned char*>(r);
    for (size_t i = 0; i < sizeof *r; ++i) EXPECT_EQ(b[i], 0) << i;
}

}  // namespace
