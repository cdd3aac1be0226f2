// "Prismel Service.exe" end to end: records go in on the mailslot, and what
// each worker run did comes back from the simulated HAL's call log.
#include "ServiceHarness.h"
#include "support/Shipped.h"

#include <gtest/gtest.h>
#include <oleauto.h>

#include <string.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using simhal::Call;
using simhal::Config;
using simhal::Device;
using svc::RunLog;

// GetTickCount moves in 16 ms steps and sleeps overshoot a little; a loaded
// machine (or the emulated 32-bit build) adds more, on the late side only.
// So the smallest of several samples is judged against a tight late bound,
// which a sleep too long or a wait repeated once too often overshoots; the
// wide bound is for a sample that stands alone. A run's start, taken at
// its thread's creation, has nothing else in it; cycles, gaps and stops
// take in calls of the simulated HAL, which writes files, and each of a
// wait's 100 ms sleeps may end a little late.
constexpr double kEarly = 20;
constexpr double kTight = 40;
constexpr double kTightWithHal = 70;
constexpr double kLate = 250;

// A cycle's wait is cut into 100 ms sleeps, each of which the system may
// end a little late.
double CycleTight(double intervalMs) { return kTightWithHal + 3 * (int(intervalMs) / 100 + 1); }

double Smallest(const std::vector<double>& v) {
    double m = v.empty() ? 1e300 : v[0];
    for (double x : v) m = x < m ? x : m;
    return m;
}

// Every sample no earlier than expected - early; a single one no later than
// the wide bound, the smallest of several no later than the tight one.
void ExpectTimes(const std::vector<double>& samples, double expected, double early, const std::string& what,
                 double tight = kTight) {
    ASSERT_FALSE(samples.empty()) << what;
    std::string all;
    for (double x : samples) all += " " + std::to_string(int(x + 0.5));
    for (double x : samples) EXPECT_GE(x, expected - early) << what << ":" << all;
    if (samples.size() == 1) EXPECT_LE(samples[0], expected + kLate) << what;
    else EXPECT_LE(Smallest(samples), expected + tight) << what << ", smallest of" << all;
}

Device Module(int leds) { return Device{simhal::ModuleXml(leds)}; }

class ServiceTest : public ::testing::Test {
protected:
    void Boot(const std::vector<Device>& devices, const char* name) {
        cfg_.reset(new Config(name));
        cfg_->devices = devices;
        cfg_->Apply();
        std::string why;
        ASSERT_TRUE(service_.Start(&why)) << why;
    }

    std::vector<RunLog> Runs() const { return svc::Runs(cfg_->Calls(), service_.Pid()); }

    // Waits until the k-th run (0-based) has made `count` calls of `method`
    // on every device, and returns it.
    RunLog WaitRun(size_t k, const std::string& method, size_t count, size_t devices, DWORD timeoutMs = 5000) {
        RunLog found;
        svc::WaitUntil(
            [&] {
                auto runs = Runs();
                if (runs.size() <= k) return false;
                found = runs[k];
                for (size_t d = 0; d < devices; ++d)
                    if (found.Of(method, int(d)).size() < count) return false;
                return true;
            },
            timeoutMs);
        return found;
    }

    // Sends when the mailslot is there and returns once the service has
    // taken the message, so the next send cannot land in the same mailslot.
    svc::Sent SendNext(const EffectRecord& r) {
        svc::Sent s = svc::SendWhenReady(r);
        EXPECT_EQ(s.result, SendResult::Sent);
        EXPECT_TRUE(svc::WaitForMailslotGone()) << "the service did not take the message";
        return s;
    }

    std::unique_ptr<Config> cfg_;
    svc::Service service_;
};

std::string Colors(const EffectRecord& r, int n) { return svc::ColorList(r.clrLed, size_t(n)); }

std::vector<std::string> Methods(const RunLog& run) {
    std::vector<std::string> m;
    for (const Call& c : run.calls) m.push_back(c.method);
    return m;
}

TEST_F(ServiceTest, StopRecordBringsTheHalUpAndTouchesNoDevice) {
    Boot({Module(8), Module(8)}, "code0");
    SendNext(MakeStopRecord());
    RunLog run = WaitRun(0, "GetDeviceXml", 1, 2);
    ASSERT_FALSE(run.obj.empty());
    ASSERT_TRUE(svc::WaitThreadEnd(run.tid, 3000));
    run = Runs()[0];
    EXPECT_EQ(Methods(run), (std::vector<std::string>{"Create", "AddRef", "EnumDevices", "EnumDevices",
                                                      "GetDeviceXml", "GetDeviceXml"}));
}

TEST_F(ServiceTest, StaticIsAppliedOncePerDeviceAndTheRunEnds) {
    Boot({Module(8), Module(8)}, "code1");
    EffectRecord r = svc::Record(1, 0, 0x030201);
    SendNext(r);
    RunLog run = WaitRun(0, "SetEffect", 1, 2);
    ASSERT_TRUE(svc::WaitThreadEnd(run.tid, 3000));
    run = Runs()[0];
    auto set = run.Of("SetEffect");
    ASSERT_EQ(set.size(), 2u);
    for (int d = 0; d < 2; ++d) {
        EXPECT_EQ(set[d].dev, d);
        EXPECT_EQ(set[d].IntArg("effect"), 1);
        EXPECT_EQ(set[d].IntArg("count"), 8);
        EXPECT_EQ(set[d].Arg("colors"), Colors(r, 8));
    }
    EXPECT_TRUE(run.Of("StepEffect").empty());
}

// Effect 7 on 5-LED modules: 950 ms interval, so a cycle of 1050 ms.
TEST_F(ServiceTest, ReappliedEffectRepeatsEveryIntervalPlus100ms) {
    Boot({Module(5), Module(5)}, "reapply");
    EffectRecord r = svc::Record(7, 0, 0x112233);
    SendNext(r);
    RunLog run = WaitRun(0, "SetEffect", 4, 2, 8000);
    std::vector<double> firsts, cycles;
    for (int d = 0; d < 2; ++d) {
        auto set = run.Of("SetEffect", d);
        ASSERT_GE(set.size(), 4u);
        for (const Call& c : set) {
            EXPECT_EQ(c.IntArg("effect"), 7);
            EXPECT_EQ(c.IntArg("count"), 5);
            EXPECT_EQ(c.Arg("colors"), Colors(r, 5));
        }
        firsts.push_back(set[1].ms - set[0].ms);
        for (size_t k = 2; k < 4; ++k) cycles.push_back(set[k].ms - set[k - 1].ms);
    }
    ExpectTimes(firsts, 10, 2, "the apply before the cycles and the first of them", kTightWithHal);
    ExpectTimes(cycles, 1050, kEarly, "cycles", CycleTight(950));
    EXPECT_TRUE(run.Of("StepEffect").empty());
}

// 8 and 10 are only applied in the cycle loop: the first SetEffect comes
// 10 ms after the bring-up, the next one a whole interval later.
TEST_F(ServiceTest, RainbowCometIsNotAppliedBeforeItsCycles) {
    Boot({Module(8)}, "code8");
    SendNext(svc::Record(8));
    RunLog run = WaitRun(0, "SetEffect", 1, 1);
    ASSERT_EQ(run.Of("SetEffect").size(), 1u);
    double bringUpEnd = run.Of("GetDeviceXml").back().ms;
    double first = run.Of("SetEffect")[0].ms - bringUpEnd;
    EXPECT_GE(first, 10 - 2);
    EXPECT_LE(first, 10 + kLate);
    // Stop it with the next record and look at everything it did.
    svc::Sent stop = SendNext(MakeStopRecord());
    ASSERT_TRUE(svc::WaitThreadEnd(run.tid, 3000));
    run = Runs()[0];
    EXPECT_EQ(run.Of("SetEffect").size(), 1u) << "a second apply within " << (stop.ms - bringUpEnd) << " ms";
    EXPECT_TRUE(run.Of("StepEffect").empty());
}

// Stepped effects: one SetEffect, StepEffect with 0 about 10 ms later, then
// one StepEffect per cycle whose progress is the previous cycle's length
// times 30 / steps.
struct StepCase {
    const char* what;
    std::vector<int> leds;
    std::vector<int32_t> before;  // effects run first, to set the last interval
    int32_t effect;
    int32_t steps;
    double cycleMs;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.what; }

class SteppedEffect : public ServiceTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(SteppedEffect, ProgressFollowsTheCycleLength) {
    const StepCase& c = GetParam();
    std::vector<Device> devices;
    for (int n : c.leds) devices.push_back(Module(n));
    Boot(devices, "stepped");
    size_t k = 0;
    for (int32_t e : c.before) {
        SendNext(svc::Record(e));
        ASSERT_FALSE(WaitRun(k++, "SetEffect", 2, devices.size()).obj.empty());
    }
    EffectRecord r = svc::Record(c.effect, 0, 0x0A0B0C);
    SendNext(r);
    RunLog run = WaitRun(k, "StepEffect", 4, devices.size(), DWORD(c.cycleMs * 6 + 3000));
    std::vector<double> firsts, cycles, measured, misses;
    for (size_t d = 0; d < devices.size(); ++d) {
        auto set = run.Of("SetEffect", int(d));
        auto step = run.Of("StepEffect", int(d));
        ASSERT_EQ(set.size(), 1u) << c.what;
        ASSERT_GE(step.size(), 4u) << c.what;
        EXPECT_EQ(set[0].IntArg("effect"), c.effect);
        firsts.push_back(step[0].ms - set[0].ms);
        EXPECT_EQ(step[0].IntArg("progress"), 0) << c.what;
        for (size_t i = 0; i < step.size(); ++i) {
            EXPECT_EQ(step[i].IntArg("effect"), c.effect);
            EXPECT_EQ(step[i].IntArg("reserved"), 0);
        }
        for (size_t i = 1; i < 4; ++i) {
            double cycle = step[i].ms - step[i - 1].ms;
            cycles.push_back(cycle);
            // The cycle as the run measured it, back from the progress.
            double ms = double(step[i].IntArg("progress")) * c.steps / 30;
            measured.push_back(ms);
            misses.push_back(ms > cycle ? ms - cycle : cycle - ms);
        }
    }
    ExpectTimes(firsts, 10, 2, std::string(c.what) + ": apply to first step", kTightWithHal);
    ExpectTimes(cycles, c.cycleMs, kEarly, std::string(c.what) + ": cycles", CycleTight(c.cycleMs - 100));
    // The run measures with the 16 ms tick, and a late call of the HAL moves
    // time from one cycle to the next; at least one cycle matches closely.
    ExpectTimes(measured, c.cycleMs, kEarly + 16, std::string(c.what) + ": cycles from the progress",
                CycleTight(c.cycleMs - 100) + 16);
    EXPECT_LE(Smallest(misses), 20) << c.what << ": no progress matches its cycle";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SteppedEffect,
    ::testing::Values(
        // Starry Night: 32 steps, 1000 ms.
        StepCase{"effect 13 on 8 LEDs", {8, 8}, {}, 13, 32, 1100},
        // Outside the table before any lookup: 1 step, 1 ms.
        StepCase{"effect 100 first", {8}, {}, 100, 1, 101},
        // Outside the table after effect 9 (1030 ms) was looked up.
        StepCase{"effect 14 after effect 9", {8}, {9}, 14, 1, 1130},
        // A LED count without a table: 1 step and the interval as it stands.
        StepCase{"effect 13 on 3 LEDs", {3}, {}, 13, 1, 101}),
    [](const ::testing::TestParamInfo<StepCase>& i) { return "Case" + std::to_string(i.index); });

// Which colours reach the devices, and with which count, for the LED
// counts the modules report.
struct ColorCase {
    const char* what;
    std::vector<Device> devices;
    uint8_t bar;
    int count;      // count passed to every device
    int fromLeds;   // leading entries taken from clrLed (rest black), or -1 for the bar colour
    int applied;    // devices that get SetEffect
};

void PrintTo(const ColorCase& c, std::ostream* os) { *os << c.what; }

Device NullXml() { Device d; d.nullXml = true; return d; }
Device EmptyXml() { Device d; d.emptyXml = true; return d; }

class Colours : public ServiceTest, public ::testing::WithParamInterface<ColorCase> {};

TEST_P(Colours, ReachEveryDevice) {
    const ColorCase& c = GetParam();
    Boot(c.devices, "colours");
    EffectRecord r = svc::Record(1, c.bar, 0x102030);
    SendNext(r);
    RunLog run = WaitRun(0, "SetEffect", 1, size_t(c.applied));
    ASSERT_TRUE(svc::WaitThreadEnd(run.tid, 3000));
    run = Runs()[0];

    std::vector<uint32_t> expected(size_t(c.count), 0);
    for (int i = 0; i < c.count; ++i) {
        if (c.fromLeds < 0) expected[size_t(i)] = r.clrBar;
        else if (i < c.fromLeds) expected[size_t(i)] = r.clrLed[i];
    }
    auto set = run.Of("SetEffect");
    ASSERT_EQ(set.size(), size_t(c.applied)) << c.what;
    for (int d = 0; d < c.applied; ++d) {
        EXPECT_EQ(set[size_t(d)].dev, d) << c.what;
        EXPECT_EQ(set[size_t(d)].IntArg("count"), c.count) << c.what;
        EXPECT_EQ(set[size_t(d)].Arg("colors"), svc::ColorList(expected.data(), expected.size())) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Colours,
    ::testing::Values(
        ColorCase{"bar 0, 8 LEDs", {Module(8), Module(8)}, 0, 8, 8, 2},
        ColorCase{"bar 1, 8 LEDs", {Module(8), Module(8)}, 1, 8, -1, 2},
        ColorCase{"bar 2 counts as LED mode", {Module(8)}, 2, 8, 8, 1},
        ColorCase{"bar 1, 5 LEDs", {Module(5)}, 1, 5, -1, 1},
        ColorCase{"5 LEDs take the first five", {Module(5), Module(5)}, 0, 5, 5, 2},
        ColorCase{"8 and 5 LEDs give 8", {Module(5), Module(8), Module(5)}, 0, 8, 8, 3},
        ColorCase{"3 LEDs take the first three", {Module(3)}, 0, 3, 3, 1},
        ColorCase{"12 LEDs: eight colours, the rest black", {Module(12)}, 0, 12, 8, 1},
        ColorCase{"12 LEDs in bar mode", {Module(12)}, 1, 12, -1, 1},
        ColorCase{"no description parses", {NullXml(), EmptyXml()}, 0, 0, 0, 2},
        ColorCase{"a negative led_count is ignored", {Module(-5), Module(5)}, 0, 5, 5, 2},
        ColorCase{"only eight of ten devices", std::vector<Device>(10, Module(8)), 0, 8, 8, 8}),
    [](const ::testing::TestParamInfo<ColorCase>& i) { return "Case" + std::to_string(i.index); });

// 8- and 5-LED modules together run on the 8-LED table: effect 7 cycles at
// 1500 + 100 ms, not 950 + 100.
TEST_F(ServiceTest, MixedModulesUseThe8LedTable) {
    Boot({Module(5), Module(8)}, "mixed");
    SendNext(svc::Record(7));
    RunLog run = WaitRun(0, "SetEffect", 4, 2, 10000);
    std::vector<double> cycles;
    for (int d = 0; d < 2; ++d) {
        auto set = run.Of("SetEffect", d);
        ASSERT_GE(set.size(), 4u);
        EXPECT_EQ(set[2].IntArg("count"), 8);
        for (size_t k = 2; k < 4; ++k) cycles.push_back(set[k].ms - set[k - 1].ms);
    }
    ExpectTimes(cycles, 1600, kEarly, "cycles", CycleTight(1500));
}

// Odd messages start worker B at least 50 ms after the message, even ones
// worker A at least 100 ms after; each message stops the other worker's run.
TEST_F(ServiceTest, WorkersAlternateWithTheirDelays) {
    Boot({Module(8)}, "alternate");
    const size_t kMessages = 6;
    std::vector<svc::Sent> sent;
    std::vector<double> startB, startA;
    for (size_t i = 0; i < kMessages; ++i) {
        sent.push_back(SendNext(svc::Record(100, 0, 0x010101 * uint32_t(i + 1))));
        RunLog run = WaitRun(i, "StepEffect", 1, 1);
        ASSERT_FALSE(run.obj.empty()) << "message " << i;
        // The thread's own start: the switch's sleeps and wait before it,
        // nothing of COM or the HAL after it.
        double thread = svc::ThreadStartMs(run.tid);
        ASSERT_NE(thread, 0) << "message " << i;
        EXPECT_LE(thread, run.createMs) << "message " << i;
        (i % 2 == 0 ? startB : startA).push_back(thread - sent[i].ms);  // B, A, B, A, ...
    }
    ExpectTimes(startB, 50, 1, "message to the start of worker B");
    ExpectTimes(startA, 100, 1, "message to the start of worker A");
    auto runs = Runs();
    ASSERT_EQ(runs.size(), kMessages);
    for (size_t i = 0; i < kMessages; ++i) {
        if (i > 0) {
            EXPECT_NE(runs[i].tid, runs[i - 1].tid);
            // The run before was told to stop by this message.
            EXPECT_TRUE(svc::WaitThreadEnd(runs[i - 1].tid, 2000)) << "run " << i - 1;
        }
    }
    runs = Runs();
    for (size_t i = 0; i + 1 < runs.size(); ++i)
        EXPECT_LE(runs[i].LastMs(), sent[i + 1].ms + 100 + kLate) << "run " << i << " went on after its stop";
    EXPECT_TRUE(service_.Running());
}

// A stop during a long wait is seen within 100 ms: both intervals here are
// whole hundreds, so the run ends right at that test. Each stop is sent
// 10 ms after one of the run's 100 ms sleeps has begun (counted from the
// call before its wait), so it should end about 90 ms later; sleeps of
// another length end it elsewhere.
struct StopCase {
    int leds;
    int32_t effect;
    const char* waitsAfter;  // the call after which the run is in its wait
    size_t calls;
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << "effect " << c.effect << " on " << c.leds << " LEDs"; }

class StopDuringWait : public ServiceTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopDuringWait, EndsWithin100ms) {
    const StopCase& c = GetParam();
    Boot({Module(c.leds)}, "stop");
    std::vector<double> ends;
    for (size_t sample = 0; sample < 3; ++sample) {
        const size_t k = 2 * sample;  // the effect's run; the stop record has the next one
        SendNext(svc::Record(c.effect));
        RunLog run = WaitRun(k, c.waitsAfter, c.calls, 1);
        ASSERT_FALSE(run.obj.empty()) << "sample " << sample;
        HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, run.tid);
        ASSERT_NE(thread, nullptr);
        ASSERT_TRUE(svc::WaitForMailslot());
        const double waitFrom = run.Of(c.waitsAfter).back().ms;
        // 110, 410, 710 ... ms into the wait: 10 ms into a 100 ms sleep, and
        // far from where 300 ms sleeps would end.
        double at = waitFrom + 110;
        while (at < svc::NowMs() + 2) at += 300;
        while (svc::NowMs() < at) Sleep(1);
        svc::Sent stop = svc::Send(MakeStopRecord());
        ASSERT_EQ(stop.result, SendResult::Sent);
        ASSERT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0) << "the run did not end";
        double ended = svc::NowMs() - stop.ms;
        CloseHandle(thread);
        ends.push_back(ended);
        EXPECT_LT(Runs()[k].LastMs(), stop.ms) << "the stopped run made a call after the stop";
        // Let the stop record's own run through its bring-up, so that it
        // shows in the log before the next message stops it.
        RunLog stopRun = WaitRun(k + 1, "GetDeviceXml", 1, 1);
        ASSERT_FALSE(stopRun.obj.empty()) << "sample " << sample;
        ASSERT_TRUE(svc::WaitThreadEnd(stopRun.tid, 3000));
    }
    // A stop that comes before the sleep has begun (the run was a little
    // late into its wait) ends it at once, hence no early bound.
    ExpectTimes(ends, 90, 90, "stop to the end of the run", kTightWithHal);
}

INSTANTIATE_TEST_SUITE_P(Cases, StopDuringWait,
                         ::testing::Values(StopCase{5, 5, "StepEffect", 1},   // 3800 ms
                                           StopCase{8, 6, "SetEffect", 2}),  // 64500 ms
                         [](const ::testing::TestParamInfo<StopCase>& i) {
                             return "Effect" + std::to_string(i.param.effect);
                         });

// Slow descriptions keep the first run in its bring-up while the selector
// goes to "stop" and back: the run must still end, without applying, or the
// third message would wait for it forever.
TEST_F(ServiceTest, StopIsFinalEvenWhenTheSelectorComesBack) {
    Device slow = Module(8);
    slow.xmlDelayMs = 1500;
    Boot({slow}, "final");
    EffectRecord first = svc::Record(100, 0, 0x010101);
    EffectRecord second = svc::Record(7, 0, 0x020202);
    EffectRecord third = svc::Record(1, 0, 0x030303);
    // The first run must be inside its slow description when the selector
    // goes and comes back; the second must have created its HAL at least.
    SendNext(first);
    ASSERT_TRUE(svc::WaitUntil(
        [&] {
            auto runs = Runs();
            return !runs.empty() && runs[0].Of("EnumDevices").size() == 2;
        },
        5000));
    SendNext(second);
    ASSERT_FALSE(WaitRun(1, "Create", 1, 0).obj.empty());
    double t2 = SendNext(third).ms;

    RunLog last = WaitRun(2, "SetEffect", 1, 1, 8000);
    ASSERT_FALSE(last.obj.empty()) << "the third message never started its run";
    auto runs = Runs();
    ASSERT_EQ(runs.size(), 3u);
    ASSERT_TRUE(svc::WaitThreadEnd(runs[0].tid, 3000));
    ASSERT_TRUE(svc::WaitThreadEnd(runs[1].tid, 3000));
    runs = Runs();
    // The selector was back at the first run's value before its description
    // came.
    ASSERT_EQ(runs[0].Of("GetDeviceXml").size(), 1u);
    ASSERT_LT(t2, runs[0].Of("GetDeviceXml")[0].ms) << "the messages did not overlap the slow bring-up";
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(runs[i].Of("SetEffect").empty()) << "stopped run " << i << " applied";
        EXPECT_TRUE(runs[i].Of("StepEffect").empty()) << "stopped run " << i << " stepped";
    }
    EXPECT_EQ(runs[2].Of("SetEffect")[0].Arg("colors"), Colors(third, 8));
    EXPECT_TRUE(service_.Running());
}

// Messages that are not 44 bytes long. A short one leaves the command as it
// was, so the next run replays the previous record; a longer one counts
// with its first 44 bytes. Two rows hold what Wine does where Windows
// differs: Wine fails the read of a 0-byte message (error 109), so the box
// "读不成功" comes and the previous record is replayed (Windows reads it
// with 0 bytes: the command stays, no box); and Wine reads a message of
// more than 100 bytes cut to 100 with success, so its first 44 bytes count
// (Windows fails that read: the box, and the previous record replayed).
struct LengthCase {
    DWORD length;
    bool takesNew;
    bool readFails;
};

void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.length << " bytes"; }

class MessageLength : public ServiceTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(MessageLength, DecidesWhetherTheCommandChanges) {
    const LengthCase& c = GetParam();
    Boot({Module(8)}, "length");
    EffectRecord before = svc::Record(1, 0, 0x010203);
    SendNext(before);
    ASSERT_FALSE(WaitRun(0, "SetEffect", 1, 1).obj.empty());

    EffectRecord next = svc::Record(1, 0, 0x0A0B0C);
    unsigned char bytes[200];
    memset(bytes, 0xEE, sizeof bytes);
    memcpy(bytes, &next, c.length < sizeof next ? c.length : sizeof next);
    ASSERT_TRUE(svc::WaitForMailslot());
    ASSERT_EQ(svc::SendBytes(bytes, c.length).result, SendResult::Sent);

    if (c.readFails) {
        svc::Box box;
        ASSERT_TRUE(svc::WaitForBox(service_.Pid(), L"读不成功", &box)) << "no box after " << c.length << " bytes";
        svc::CloseBox(box);
    }
    RunLog run = WaitRun(1, "SetEffect", 1, 1);
    ASSERT_FALSE(run.obj.empty()) << "no run after a " << c.length << "-byte message";
    EXPECT_EQ(run.Of("SetEffect")[0].Arg("colors"), Colors(c.takesNew ? next : before, 8));
    EXPECT_TRUE(svc::Boxes(service_.Pid()).empty()) << "a box after a " << c.length << "-byte message";
}

INSTANTIATE_TEST_SUITE_P(Cases, MessageLength,
                         ::testing::Values(LengthCase{0, false, true},  // Wine; Windows: no box
                                           LengthCase{20, false, false}, LengthCase{43, false, false},
                                           LengthCase{44, true, false}, LengthCase{60, true, false},
                                           LengthCase{100, true, false},
                                           LengthCase{150, true, false}),  // Wine; Windows: box, previous record
                         [](const ::testing::TestParamInfo<LengthCase>& i) {
                             return "Bytes" + std::to_string(i.param.length);
                         });

// While another process owns the mailslot name every pass shows "不成功" and
// then "读不成功" and starts a run on the previous command; once the name is
// free the loop receives again.
TEST_F(ServiceTest, HeldMailslotNameShowsBothBoxesAndRecovers) {
    Boot({Module(8)}, "held");
    EffectRecord before = svc::Record(1, 0, 0x040506);
    SendNext(before);
    // Take the name in the gap after the service has closed its mailslot.
    HANDLE held = INVALID_HANDLE_VALUE;
    ASSERT_TRUE(svc::WaitUntil(
        [&] {
            held = CreateMailslotW(kMailslotName, 0, 0, nullptr);
            return held != INVALID_HANDLE_VALUE;
        },
        3000, 1));

    for (size_t pass = 0; pass < 2; ++pass) {
        svc::Box box;
        ASSERT_TRUE(svc::WaitForBox(service_.Pid(), L"不成功", &box)) << "pass " << pass;
        EXPECT_EQ(box.title, L"Error");
        EXPECT_EQ(svc::Boxes(service_.Pid()).size(), 1u);
        if (pass == 1) CloseHandle(held);  // free the name before this pass goes on
        svc::CloseBox(box);
        ASSERT_TRUE(svc::WaitForBox(service_.Pid(), L"读不成功", &box)) << "pass " << pass;
        EXPECT_EQ(box.title, L"Error");
        svc::CloseBox(box);
        // The pass still starts a run, on the previous command.
        RunLog run = WaitRun(1 + pass, "SetEffect", 1, 1);
        ASSERT_FALSE(run.obj.empty()) << "pass " << pass;
        EXPECT_EQ(run.Of("SetEffect")[0].Arg("colors"), Colors(before, 8));
    }

    EffectRecord after = svc::Record(1, 0, 0x070809);
    SendNext(after);
    RunLog run = WaitRun(3, "SetEffect", 1, 1);
    ASSERT_FALSE(run.obj.empty());
    EXPECT_EQ(run.Of("SetEffect")[0].Arg("colors"), Colors(after, 8));
    EXPECT_TRUE(svc::Boxes(service_.Pid()).empty());
}

// Records written right after a delivered one are lost: one written while
// the service still has the first unread is closed away with its mailslot,
// one written after the close finds no mailslot.
TEST_F(ServiceTest, RecordsRightAfterAnotherAreNotDelivered) {
    Boot({Module(8)}, "lost");
    EffectRecord first = svc::Record(1, 0, 0x0C0C0C);
    EffectRecord queued = svc::Record(1, 0, 0x0D0D0D);
    EffectRecord closed = svc::Record(1, 0, 0x0E0E0E);
    EffectRecord later = svc::Record(1, 0, 0x0F0F0F);
    ASSERT_TRUE(svc::WaitForMailslot());
    ASSERT_EQ(svc::Send(first).result, SendResult::Sent);
    svc::Send(queued);  // Wine accepts this write; the message is lost with the mailslot
    ASSERT_TRUE(svc::WaitForMailslotGone());
    EXPECT_EQ(svc::Send(closed).result, SendResult::OpenFailed);
    // A run told to stop before it has created its HAL leaves no trace, so
    // let the first one apply before the next message.
    ASSERT_FALSE(WaitRun(0, "SetEffect", 1, 1).obj.empty());
    SendNext(later);
    RunLog run = WaitRun(1, "SetEffect", 1, 1);
    ASSERT_FALSE(run.obj.empty());
    auto runs = Runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].Of("SetEffect")[0].Arg("colors"), Colors(first, 8));
    EXPECT_EQ(runs[1].Of("SetEffect")[0].Arg("colors"), Colors(later, 8));
}

TEST(ServiceProgram, ManifestAndNoDebugSections) {
    const std::wstring path = svc::ServiceExePath();
    HMODULE exe = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(exe, nullptr);
    std::string manifest = shipped::Manifest(exe);
    FreeLibrary(exe);
    EXPECT_NE(manifest.find("requireAdministrator"), std::string::npos);
    EXPECT_NE(manifest.find("<dpiAware"), std::string::npos);
    std::string arch = shipped::OwnArchitecture(manifest);
    EXPECT_TRUE(arch == "*" || arch == shipped::BuildArchitecture()) << arch;

    bool symbols = true;
    std::vector<std::string> names = shipped::SectionNames(path, &symbols);
    ASSERT_FALSE(names.empty());
    std::string debug;
    for (const std::string& n : shipped::DebugSections(names)) debug += n + " ";
    EXPECT_EQ(debug, "");
    EXPECT_FALSE(symbols) << "a symbol table";
}

TEST(ServiceProgram, CarriesItsNameRegistryScriptAndTypeLibrary) {
    const std::wstring path = svc::ServiceExePath();
    HMODULE exe = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(exe, nullptr);
    wchar_t name[64] = {};
    EXPECT_GT(LoadStringW(exe, 100, name, 64), 0);
    EXPECT_STREQ(name, L"Prismel Service");
    HRSRC rgs = FindResourceW(exe, MAKEINTRESOURCEW(101), L"REGISTRY");
    EXPECT_NE(rgs, nullptr);
    if (rgs) {
        EXPECT_EQ(SizeofResource(exe, rgs), 0u);
    }
    FreeLibrary(exe);

    // The type library resource loads as a type library with its LIBID.
    ITypeLib* lib = nullptr;
    ASSERT_EQ(LoadTypeLibEx(path.c_str(), REGKIND_NONE, &lib), S_OK);
    TLIBATTR* attr = nullptr;
    ASSERT_EQ(lib->GetLibAttr(&attr), S_OK);
    const GUID libid = {0xD41E7A29, 0x5B86, 0x4E3C, {0xA0, 0xF7, 0x98, 0xC3, 0xB6, 0xD1, 0x2E, 0x4A}};
    EXPECT_TRUE(IsEqualGUID(attr->guid, libid));
    EXPECT_EQ(lib->GetTypeInfoCount(), 0u);
    BSTR libName = nullptr;
    lib->GetDocumentation(-1, &libName, nullptr, nullptr, nullptr);
    EXPECT_STREQ(libName, L"PrismelServiceLib");
    SysFreeString(libName);
    lib->ReleaseTLibAttr(attr);
    lib->Release();
}

}  // namespace
