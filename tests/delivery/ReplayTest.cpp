// The start-up replay of the real Prismel.exe: a copy of the program in a
// folder of its own, with the INI files the case prepares, on the simulated
// HAL. The replay is the last step before the window shows, so once the
// window is visible it is over; what it sent comes back from the test
// mailslot reader (or nobody listens) and the HAL's call log.
#include "DeliveryFiles.h"
#include "SlotReader.h"
#include "RecordExpect.h"
#include "support/AppHarness.h"
#include "support/SimHal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using simhal::Call;
using simhal::Config;
using simhal::Device;

const unsigned kWhite = 0xFFFFFF;
const unsigned kCorrectedWhite = 0xFF78FF;

std::string CaseName() {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& ch : name)
        if (ch == '/') ch = '-';
    return name;
}

// The text of an INI file with section "effect".
std::string Ini(const std::vector<std::pair<std::string, std::string>>& keys) {
    std::string text = "[effect]\r\n";
    for (const auto& kv : keys) text += kv.first + "=" + kv.second + "\r\n";
    return text;
}

std::string Choice(int effect, int sync, int bar, const std::vector<unsigned>& nine) {
    return Ini(dlv::ChoiceKeys(effect, sync, bar, nine.data()));
}

std::vector<unsigned> Repeat(unsigned colour, int n) { return std::vector<unsigned>(size_t(n), colour); }

class Replay : public ::testing::Test {
protected:
    void TearDown() override { reader_.Close(); }

    void Modules(int count, int leds) {
        hal_.reset(new Config(CaseName()));
        hal_->devices = std::vector<Device>(size_t(count), Device{simhal::ModuleXml(leds)});
        hal_->Apply();
        app_.reset(new app::App(CaseName()));
    }
    void Listen() {
        std::string why;
        ASSERT_TRUE(reader_.Open(&why)) << why;
    }
    void Write(const wchar_t* name, const std::string& text) {
        app_->WriteFile(name, text);
        files_.emplace_back(name, text);
    }
    // Starts the program; returns once its window shows, the replay done.
    void Start() {
        std::string why;
        ASSERT_TRUE(app_->Start(&why)) << why;
    }
    // The replay reads the files and writes none.
    void ExpectFilesUntouched() {
        for (const auto& f : files_) EXPECT_EQ(app_->ReadFile(f.first), f.second) << simhal::Narrow(f.first);
        for (const wchar_t* name : dlv::kIniNames) {
            bool prepared = false;
            for (const auto& f : files_) prepared = prepared || f.first == name;
            if (!prepared) {
                EXPECT_FALSE(dlv::FileExists(app_->Dir() + L"\\" + name)) << simhal::Narrow(name);
            }
        }
    }
    std::vector<Call> SetEffects() const { return simhal::Only(hal_->Calls(), "SetEffect"); }
    void ExpectMessages(size_t n) {
        if (n) {
            EXPECT_TRUE(reader_.WaitForMessages(n, 5000));
        }
        EXPECT_FALSE(reader_.WaitForMessages(n + 1, 300)) << "more than " << n << " message(s)";
    }

    std::unique_ptr<Config> hal_;
    std::unique_ptr<app::App> app_;
    std::vector<std::pair<std::wstring, std::string>> files_;
    SlotReader reader_;
};


void ExpectSet(const Call& c, int dev, int effect, const std::vector<unsigned>& leds) {
    EXPECT_EQ(c.dev, dev);
    EXPECT_EQ(c.IntArg("effect"), effect);
    EXPECT_EQ(c.IntArg("count"), (long long)leds.size());
    EXPECT_EQ(c.Arg("colors"), dlv::ColourList(leds));
}

// Nothing saved: no record, no HAL call.
struct GateCase {
    const char* what;
    const char* text;  // effect.ini, or nullptr for none
};

void PrintTo(const GateCase& c, std::ostream* os) { *os << c.what; }

class NothingSaved : public Replay, public ::testing::WithParamInterface<GateCase> {};

TEST_P(NothingSaved, SendsNothingAndLightsNothing) {
    Modules(2, 8);
    Listen();
    if (GetParam().text) Write(L"effect.ini", GetParam().text);
    Start();
    ExpectMessages(0);
    EXPECT_TRUE(SetEffects().empty());
    ExpectFilesUntouched();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NothingSaved,
    ::testing::Values(GateCase{"NoFile", nullptr},
                      GateCase{"EmptyEffect", "[effect]\r\neffcet=\r\nSYNC=1\r\nBar=1\r\ncolorbar=255\r\n"},
                      GateCase{"OtherSection", "[other]\r\neffcet=3\r\nSYNC=1\r\n"}),
    [](const ::testing::TestParamInfo<GateCase>& i) { return std::string(i.param.what); });

// Saved with SYNC on and the background program there: one record, no
// HAL call; 5-LED modules get white corrected, the bar colour included.
TEST_F(Replay, SyncOnSendsOneRecordWithWhiteCorrectedForFiveLeds) {
    Modules(2, 5);
    Listen();
    Write(L"effect.ini", Choice(7, 1, 1, {kWhite, 0x0000FF, kWhite, 0x00FF00, kWhite, 0xFF0000, kWhite, 0x123456, kWhite}));
    Write(L"effect1.ini", Choice(3, 0, 0, Repeat(0x111111, 9)));
    Start();
    ExpectMessages(1);
    dlv::ExpectRecord(reader_.Messages()[0], 7, 1,
                 {kCorrectedWhite, 0x0000FF, kCorrectedWhite, 0x00FF00, kCorrectedWhite, 0xFF0000, kCorrectedWhite,
                  0x123456},
                 kCorrectedWhite);
    EXPECT_TRUE(SetEffects().empty());
    ExpectFilesUntouched();
}

TEST_F(Replay, SyncOnKeepsWhiteForEightLeds) {
    Modules(1, 8);
    Listen();
    Write(L"effect.ini", Choice(2, 1, 0, {kWhite, 1, 2, 3, 4, 5, 6, kWhite, kWhite}));
    Start();
    ExpectMessages(1);
    dlv::ExpectRecord(reader_.Messages()[0], 2, 0, {kWhite, 1, 2, 3, 4, 5, 6, kWhite}, kWhite);
    EXPECT_TRUE(SetEffects().empty());
}

// The record carries the colours as saved for LED counts without a layout
// of their own, and when this program found no HAL at all: the background
// program brings up its own.
struct RecordCase {
    const char* what;
    std::vector<int> leds;  // one entry per module
    bool createFails;
};

void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.what; }

class UncorrectedRecord : public Replay, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(UncorrectedRecord, CarriesTheSavedColours) {
    const RecordCase& c = GetParam();
    hal_.reset(new Config(CaseName()));
    for (int n : c.leds) hal_->devices.push_back(Device{simhal::ModuleXml(n)});
    hal_->createFails = c.createFails;
    hal_->Apply();
    app_.reset(new app::App(CaseName()));
    Listen();
    Write(L"effect.ini", Choice(3, 1, 1, {kWhite, 2, 3, 4, 5, 6, 7, 8, kWhite}));
    Start();
    ExpectMessages(1);
    dlv::ExpectRecord(reader_.Messages()[0], 3, 1, {kWhite, 2, 3, 4, 5, 6, 7, 8}, kWhite);
    EXPECT_TRUE(SetEffects().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, UncorrectedRecord,
                         ::testing::Values(RecordCase{"SixLeds", {6, 6}, false}, RecordCase{"NoHal", {5}, true},
                                           RecordCase{"NoDevices", {}, false}),
                         [](const ::testing::TestParamInfo<RecordCase>& i) { return std::string(i.param.what); });

// Saved with SYNC on and nobody reading: every device lit directly; with
// the bar as target in the bar colour (the LED colours of a bar Apply are
// stale), otherwise in the LED colours.
struct FallbackCase {
    const char* what;
    int modules, leds, bar;
    std::vector<unsigned> nine;
    std::vector<unsigned> sent;
};

void PrintTo(const FallbackCase& c, std::ostream* os) { *os << c.what; }

class Fallback : public Replay, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(Fallback, WithoutTheBackgroundProgramLightsEveryDeviceItself) {
    const FallbackCase& c = GetParam();
    Modules(c.modules, c.leds);
    Write(L"effect.ini", Choice(5, 1, c.bar, c.nine));
    Start();
    auto set = SetEffects();
    ASSERT_EQ(set.size(), size_t(c.modules));
    for (int d = 0; d < c.modules; ++d) ExpectSet(set[d], d, 5, c.sent);
    EXPECT_TRUE(app_->Boxes().empty());
    ExpectFilesUntouched();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Fallback,
    ::testing::Values(FallbackCase{"RedBar", 2, 8, 1, {1, 2, 3, 4, 5, 6, 7, 8, 0x0000FF}, Repeat(0x0000FF, 8)},
                      FallbackCase{"WhiteBarOn5Leds", 3, 5, 1, {1, 2, 3, 4, 5, 6, 7, 8, kWhite},
                                   Repeat(kCorrectedWhite, 5)},
                      FallbackCase{"LedColours", 2, 8, 0, {1, 2, 3, 4, 5, 6, 7, 8, 0x0000FF}, {1, 2, 3, 4, 5, 6, 7, 8}},
                      FallbackCase{"LedColoursOn5Leds", 1, 5, 0, {kWhite, 2, 3, 4, kWhite, 6, 7, 8, 9},
                                   {kCorrectedWhite, 2, 3, 4, kCorrectedWhite}},
                      // No layout for six LEDs: black, never stale memory.
                      FallbackCase{"SixLeds", 1, 6, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}, Repeat(0, 6)},
                      // No usable LED count: an array all the same, never NULL.
                      FallbackCase{"NoLedCount", 2, 0, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {}}),
    [](const ::testing::TestParamInfo<FallbackCase>& i) { return std::string(i.param.what); });

// SYNC anything but 1: the stop record, then each present module (up to
// four) from its own file; a missing file gives effect 0 in black.
TEST_F(Replay, PerModuleStopsTheBackgroundProgramThenRestoresEachModuleFromItsFile) {
    Modules(4, 8);
    Listen();
    // "SYNC" missing; the shared choice itself plays no part.
    Write(L"effect.ini", Ini({{"effcet", "9"}, {"Bar", "1"}, {"colorbar", "255"}}));
    Write(L"effect1.ini", Choice(2, 0, 1, {1, 2, 3, 4, 5, 6, 7, 8, 0x00FF00}));
    Write(L"effect3.ini", Choice(3, 1, 0, {11, 12, 13, 14, 15, 16, 17, 18, 19}));
    Write(L"effect4.ini", Choice(255, 0, 0, Repeat(kWhite, 9)));
    Start();
    ExpectMessages(1);
    EXPECT_EQ(reader_.Messages()[0].bytes, std::vector<uint8_t>(44, 0));
    auto set = SetEffects();
    ASSERT_EQ(set.size(), 4u);
    ExpectSet(set[0], 0, 2, Repeat(0x00FF00, 8));
    ExpectSet(set[1], 1, 0, Repeat(0, 8));
    ExpectSet(set[2], 2, 3, {11, 12, 13, 14, 15, 16, 17, 18});
    ExpectSet(set[3], 3, 255, Repeat(kWhite, 8));
    ExpectFilesUntouched();
}

TEST_F(Replay, PerModuleBarOnFiveLedModulesIsCorrected) {
    Modules(1, 5);
    Listen();
    Write(L"effect.ini", Choice(1, 0, 1, Repeat(0x0000FF, 9)));
    Write(L"effect1.ini", Choice(6, 0, 1, {1, 2, 3, 4, 5, 6, 7, 8, kWhite}));
    Start();
    ExpectMessages(1);
    auto set = SetEffects();
    ASSERT_EQ(set.size(), 1u);
    ExpectSet(set[0], 0, 6, Repeat(kCorrectedWhite, 5));
}

// No usable LED count: each module still gets an array, never NULL.
TEST_F(Replay, PerModuleWithoutALedCountStillHandsEachDeviceAnArray) {
    Modules(2, 0);
    Listen();
    Write(L"effect.ini", Choice(1, 0, 0, Repeat(0x0000FF, 9)));
    Write(L"effect1.ini", Choice(4, 0, 1, Repeat(0x0000FF, 9)));
    Start();
    ExpectMessages(1);
    auto set = SetEffects();
    ASSERT_EQ(set.size(), 2u);
    ExpectSet(set[0], 0, 4, {});
    ExpectSet(set[1], 1, 0, {});
}

// Five to eight modules have no files of their own: only the stop record.
TEST_F(Replay, PerModuleWithFiveModulesRestoresNone) {
    Modules(5, 8);
    Listen();
    Write(L"effect.ini", Choice(1, 0, 0, Repeat(0x0000FF, 9)));
    Write(L"effect1.ini", Choice(1, 0, 0, Repeat(0x0000FF, 9)));
    Start();
    ExpectMessages(1);
    EXPECT_EQ(reader_.Messages()[0].bytes, std::vector<uint8_t>(44, 0));
    EXPECT_TRUE(SetEffects().empty());
}

// A stop record that could not be delivered sets no module.
TEST_F(Replay, PerModuleWithoutTheBackgroundProgramSetsNothing) {
    Modules(2, 8);
    Write(L"effect.ini", Choice(1, 0, 0, Repeat(0x0000FF, 9)));
    Write(L"effect1.ini", Choice(1, 0, 0, Repeat(0x0000FF, 9)));
    Start();
    EXPECT_TRUE(SetEffects().empty());
    EXPECT_TRUE(app_->Boxes().empty());
    ExpectFilesUntouched();
}

// Files nobody wrote through the program: read as base-10 numbers up to the
// first other character, too large ones clamped, and never a crash.
enum class Expect { Record, StopThenModule, Anything };

struct GarbageCase {
    const char* what;
    std::string effectIni;
    Expect expect;
    int effect;             // of the record
    unsigned led1, bar;     // its first LED colour and bar colour
};

void PrintTo(const GarbageCase& c, std::ostream* os) { *os << c.what; }

class Garbage : public Replay, public ::testing::WithParamInterface<GarbageCase> {};

TEST_P(Garbage, IsReadAsNumbersAndNeverStopsTheProgram) {
    const GarbageCase& c = GetParam();
    Modules(1, 8);
    Listen();
    Write(L"effect.ini", c.effectIni);
    Start();
    ASSERT_TRUE(app_->Running());
    EXPECT_TRUE(app_->Sync()) << "the window no longer answers";
    ExpectFilesUntouched();
    if (c.expect == Expect::Anything) return;
    ExpectMessages(1);
    auto m = reader_.Messages();
    if (m.empty()) return;
    if (c.expect == Expect::Record) {
        EffectRecord r = m[0].Record();
        EXPECT_EQ(r.nEffect, c.effect);
        EXPECT_EQ(r.clrLed[0], c.led1);
        EXPECT_EQ(r.clrBar, c.bar);
    } else {
        EXPECT_EQ(m[0].bytes, std::vector<uint8_t>(44, 0)) << "the stop record";
        // No module file: module 1 gets effect 0 in black.
        auto set = SetEffects();
        ASSERT_EQ(set.size(), 1u);
        ExpectSet(set[0], 0, 0, Repeat(0, 8));
    }
}

std::string Binary() {
    std::string b;
    for (int i = 0; i < 4096; ++i) b += char((i * 151 + 7) & 0xFF);
    return b;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Garbage,
    ::testing::Values(
        GarbageCase{"Text", "[effect]\r\neffcet=abc\r\nSYNC=yes\r\n", Expect::StopThenModule, 0, 0, 0},
        GarbageCase{"LeadingDigits", "[effect]\r\neffcet= 12abc\r\nSYNC=1x\r\ncolors1=+77zz\r\ncolorbar=0x10\r\n",
                    Expect::Record, 12, 77, 0},
        GarbageCase{"HugeNumbers",
                    "[effect]\r\neffcet=99999999999999\r\nSYNC=1\r\ncolors1=-5\r\ncolorbar=4294967295\r\n",
                    Expect::Record, 2147483647, 0xFFFFFFFBu, 0x7FFFFFFFu},
        GarbageCase{"LongValue", "[effect]\r\neffcet=" + std::string(400, '7') + "\r\nSYNC=1\r\n", Expect::Record,
                    2147483647, 0, 0},
        GarbageCase{"Binary", Binary(), Expect::Anything, 0, 0, 0},
        GarbageCase{"BinaryAfterTheSection", "[effect]\r\nSYNC=1\r\neffcet=" + Binary(), Expect::Anything, 0, 0, 0}),
    [](const ::testing::TestParamInfo<GarbageCase>& i) { return std::string(i.param.what); });

}  // namespace
