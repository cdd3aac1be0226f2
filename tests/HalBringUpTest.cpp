// The HAL bring-up against the simulated HAL, created through COM.
#include "HalBringUp.h"
#include "support/SimHal.h"

#include <gtest/gtest.h>

namespace {

using simhal::Config;
using simhal::Device;

// Builds a simulated device whose description comes from simhal::ModuleXml with the given LED
// count; the table below also passes negative and huge counts through it.
Device Module(int leds) { return Device{simhal::ModuleXml(leds)}; }

TEST(HalBringUp, EnumeratesAndLogsEveryStep) {
    // Config names its log; every test fills devices and calls Apply before BringUpHal, and Calls
    // reads back what the simulated HAL recorded.
    Config cfg("bringup");
    cfg.devices = {Module(5), Module(8)};
    cfg.Apply();

    HalDevices hal;
    ASSERT_EQ(BringUpHal(hal), BringUpResult::Ready);
    EXPECT_NE(hal.hal, nullptr);
    EXPECT_EQ(hal.reported, 2u);
    EXPECT_EQ(hal.count, 2u);
    // ledCount is the largest led_count, 8 from 5 and 8, not the sum 13; the table's rows agree.
    EXPECT_EQ(hal.ledCount, 8u);
    EXPECT_NE(hal.devices[0], nullptr);
    EXPECT_NE(hal.devices[1], nullptr);
    // Slots past count stay null.
    EXPECT_EQ(hal.devices[2], nullptr);

    auto calls = cfg.Calls();
    std::vector<std::string> methods;
    for (auto& c : calls) methods.push_back(c.method);
    EXPECT_EQ(methods, (std::vector<std::string>{"Create", "AddRef", "EnumDevices", "EnumDevices", "GetDeviceXml",
                                                 "GetDeviceXml"}));
    ASSERT_EQ(calls.size(), 6u);
    // EnumDevices runs twice: first with a null array to learn the count, then with an array and
    // count_in 2 to fill it.
    EXPECT_EQ(calls[2].Arg("array"), "null");
    EXPECT_EQ(calls[3].Arg("array"), "set");
    EXPECT_EQ(calls[3].IntArg("count_in"), 2);
    EXPECT_EQ(calls[4].dev, 0);
    EXPECT_EQ(calls[5].dev, 1);
    // Create was logged with this test's own process id, so the HAL object is made inside the test
    // process.
    EXPECT_EQ(calls[0].pid, GetCurrentProcessId());

    // The devices answer: an effect reaches the log with its colours.
    COLORREF colors[8] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 0, 0, 0, 0x123456};
    hal.devices[1]->SetEffect(3, colors, 8);
    auto set = simhal::Only(cfg.Calls(), "SetEffect");
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].dev, 1);
    EXPECT_EQ(set[0].IntArg("effect"), 3);
    // Each COLORREF is logged as six hex digits in its stored order, so 0x0000FF prints as 0000FF
    // and 0 as 000000.
    EXPECT_EQ(set[0].Arg("colors"), "0000FF,00FF00,FF0000,FFFFFF,000000,000000,000000,123456");
}

struct LedCase {
    const char* what;
    std::vector<Device> devices;
    BringUpResult result;
    uint32_t count;
    uint32_t ledCount;
};

void PrintTo(const LedCase& c, std::ostream* os) { *os << c.what; }

class BringUpCases : public ::testing::TestWithParam<LedCase> {};

TEST_P(BringUpCases, Counts) {
    const LedCase& c = GetParam();
    Config cfg("cases");
    cfg.devices = c.devices;
    cfg.Apply();
    HalDevices hal;
    EXPECT_EQ(BringUpHal(hal), c.result) << c.what;
    EXPECT_EQ(hal.count, c.count) << c.what;
    EXPECT_EQ(hal.ledCount, c.ledCount) << c.what;
    // Each slot must be set exactly when its index is below the expected count.
    for (uint32_t i = 0; i < kMaxDevices; ++i) EXPECT_EQ(hal.devices[i] != nullptr, i < c.count) << c.what << i;
}

std::vector<Device> Many(int n) { return std::vector<Device>(size_t(n), Module(5)); }
Device Raw(const std::string& xml) { return Device{xml}; }
Device NullXml() { Device d; d.nullXml = true; return d; }
Device EmptyXml() { Device d; d.emptyXml = true; return d; }

// Unparsable descriptions still count as devices and hold slots but add no LEDs, so three of them
// give count 3 and ledCount 0. A negative or implausibly large led_count is likewise left out of
// ledCount while its device still counts.
INSTANTIATE_TEST_SUITE_P(
    Table, BringUpCases,
    ::testing::Values(
        LedCase{"one 5-LED module", {Module(5)}, BringUpResult::Ready, 1, 5},
        LedCase{"8 then 5", {Module(8), Module(5)}, BringUpResult::Ready, 2, 8},
        LedCase{"no devices", {}, BringUpResult::NoDevices, 0, 0},
        LedCase{"no description parses", {NullXml(), EmptyXml(), Raw("garbage")}, BringUpResult::Ready, 3, 0},
        LedCase{"unparsable beside a module", {NullXml(), Module(5)}, BringUpResult::Ready, 2, 5},
        LedCase{"eight modules", Many(8), BringUpResult::Ready, 8, 5},
        LedCase{"more than eight: eight taken", Many(11), BringUpResult::Ready, 8, 5},
        LedCase{"negative led_count is not a count", {Module(-1), Module(8)}, BringUpResult::Ready, 2, 8},
        LedCase{"absurd led_count is not a count", {Module(1000000)}, BringUpResult::Ready, 1, 0}),
    [](const ::testing::TestParamInfo<LedCase>& i) { return "case" + std::to_string(i.index); });

TEST(HalBringUp, CreationFailure) {
    Config cfg("nohal");
    // With creation failing, the log holds only the failed Create and nothing after it, and no
    // device slots are filled.
    cfg.createFails = true;
    cfg.devices = {Module(8)};
    cfg.Apply();
    HalDevices hal;
    EXPECT_EQ(BringUpHal(hal), BringUpResult::NoHal);
    EXPECT_EQ(hal.hal, nullptr);
    EXPECT_EQ(hal.count, 0u);
    auto calls = cfg.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Arg("result"), "fail");
}

TEST(HalBringUp, StopEndsAtTheNextStep) {
    Config cfg("stop");
    cfg.devices = {Module(8), Module(8)};
    cfg.Apply();
    int asked = 0;
    HalDevices hal;
    // Stop after the AddRef: no enumeration follows.
    EXPECT_EQ(BringUpHal(hal, [&] { return ++asked == 3; }), BringUpResult::Stopped);
    std::vector<std::string> methods;
    for (auto& c : cfg.Calls()) methods.push_back(c.method);
    EXPECT_EQ(methods, (std::vector<std::string>{"Create", "AddRef"}));
}

}  // namespace
