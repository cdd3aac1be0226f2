// Apply and Reset of the real main window, inside this test program: the
// window runs on the simulated HAL, a test reader (or nobody) owns the
// mailslot, and what went out comes back from the reader, the HAL's call
// log and the INI files beside this program.
#include "DeliveryFiles.h"
#include "SelectionState.h"
#include "ServiceHarness.h"
#include "SlotReader.h"
#include "RecordExpect.h"
#include "WindowSession.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using dlv::WindowSession;
using simhal::Call;
using simhal::Config;
using simhal::Device;

const unsigned kWhite = 0xFFFFFF;
const unsigned kRed = 0x0000FF;  // 0x00BBGGRR
const unsigned kCorrectedWhite = 0xFF78FF;
const wchar_t kOpenFailed[] = L"打开不成功";
const wchar_t kWriteFailed[] = L"写不成功";

typedef std::vector<std::pair<std::string, std::string>> Keys;

// What the user chose before clicking, set the way the window's own
// handlers set it.
struct Choice {
    int effect = 1;
    int target = 0;  // 0: the bar; 1..8: that LED
    unsigned colours[9] = {kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite};
    bool sync = true;
    std::vector<int> modules;  // checked modules, 1..4 (SYNC off)
};

void SetChoice(dlv::TestDlg& dlg, const Choice& c) {
    g_nEffect = c.effect;
    int* leds[8] = {&g_bLed1, &g_bLed2, &g_bLed3, &g_bLed4, &g_bLed5, &g_bLed6, &g_bLed7, &g_bLed8};
    g_bBar = c.target == 0;
    for (int i = 0; i < 8; ++i) *leds[i] = c.target == i + 1;
    for (int i = 0; i < 9; ++i) g_clrDevice[i] = g_clrDisplay[i] = c.colours[i];
    dlg.m_btnSync.SetBitmaps(c.sync ? 199 : 198, c.sync ? 199 : 198, 0);
    for (int k = 0; k < 4; ++k) {
        bool on = false;
        for (int m : c.modules) on = on || m == k + 1;
        dlg.m_btnModuleCheck[k].SetBitmaps(on ? 204 : 203, on ? 204 : 203, 0);
    }
}

std::vector<unsigned> Repeat(unsigned colour, int n) { return std::vector<unsigned>(size_t(n), colour); }

class DeliveryTest : public ::testing::Test {
protected:
    void SetUp() override { RemoveFiles(); }
    void TearDown() override {
        reader_.Close();
        RemoveFiles();
    }

    static std::wstring Ini(int i) { return dlv::JoinPath(dlv::ThisExeDir(), dlv::kIniNames[i]); }
    static void RemoveFiles() {
        for (int i = 0; i < 5; ++i) DeleteFileW(Ini(i).c_str());
    }

    void Modules(int count, int leds) {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& ch : name)
            if (ch == '/') ch = '-';
        cfg_.reset(new Config(name));
        cfg_->devices = std::vector<Device>(size_t(count), Device{simhal::ModuleXml(leds)});
        cfg_->Apply();
    }
    void Listen() {
        std::string why;
        ASSERT_TRUE(reader_.Open(&why)) << why;
    }

    void Window(const std::function<void(WindowSession&)>& script) {
        EXPECT_TRUE(ui_.Run(script)) << "the main window did not come up";
    }

    std::vector<Call> SetEffects() const { return simhal::Only(cfg_->Calls(), "SetEffect"); }

    // Apply on the window's thread; its duration in ms, or -1 when it did
    // not return in time.
    double TimedApply(WindowSession& ui) {
        double t0 = svc::NowMs();
        if (!ui.Apply()) return -1;
        return svc::NowMs() - t0;
    }

    // Nothing more arrives on the mailslot for a while.
    void ExpectNoMoreMessages(size_t n) {
        EXPECT_FALSE(reader_.WaitForMessages(n + 1, 300)) << "more than " << n << " message(s)";
    }

    std::unique_ptr<Config> cfg_;
    SlotReader reader_;
    WindowSession ui_;
};


void WriteChoice(const std::wstring& file, const Keys& keys) {
    for (const auto& kv : keys)
        WritePrivateProfileStringW(L"effect", simhal::Widen(kv.first).c_str(), simhal::Widen(kv.second).c_str(),
                                   file.c_str());
}

bool FieldVisible(HWND dlg, int id) { return IsWindowVisible(GetDlgItem(dlg, id)) != FALSE; }

TEST_F(DeliveryTest, ApplyBeforeAnyEffectIsChosenDoesNothing) {
    Modules(2, 8);
    Listen();
    Window([&](WindowSession& ui) {
        Choice c;
        c.effect = 0;
        ASSERT_TRUE(ui.Call([&] { SetChoice(ui.Dlg(), c); }));
        ASSERT_GE(TimedApply(ui), 0);
        bool pathsEmpty = false;
        ui.Call([&] { pathsEmpty = g_strModuleDir.IsEmpty() && g_strEffectIni.IsEmpty(); });
        EXPECT_TRUE(pathsEmpty);
    });
    ExpectNoMoreMessages(0);
    EXPECT_TRUE(SetEffects().empty());
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(dlv::FileExists(Ini(i))) << i;
}

TEST_F(DeliveryTest, SyncOnSendsOneRecordAndStoresTheChoiceInAllFiveFiles) {
    Modules(2, 8);
    Listen();
    Choice c;
    c.effect = 1;
    for (int i = 0; i < 8; ++i) c.colours[i] = 0x010203u * unsigned(i + 1);
    c.colours[8] = kRed;
    Window([&](WindowSession& ui) {
        ASSERT_TRUE(ui.Call([&] {
            SetChoice(ui.Dlg(), c);
            for (int id = 1013; id <= 1021; ++id) ::ShowWindow(GetDlgItem(ui.Hwnd(), id), SW_SHOW);
        }));
        double ms = TimedApply(ui);
        EXPECT_GE(ms, 300 - 2) << "50 ms before the send, 250 ms at the end";
        EXPECT_TRUE(FieldVisible(ui.Hwnd(), 1013));
        for (int id = 1014; id <= 1021; ++id) EXPECT_FALSE(FieldVisible(ui.Hwnd(), id)) << id;
    });
    ASSERT_TRUE(reader_.WaitForMessages(1, 5000));
    ExpectNoMoreMessages(1);
    dlv::ExpectRecord(reader_.Messages()[0], 1, 1, std::vector<unsigned>(c.colours, c.colours + 8), kRed);
    EXPECT_TRUE(SetEffects().empty()) << "the background program lights the modules";
    Keys expected = dlv::ChoiceKeys(1, 1, 1, c.colours);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(dlv::IniKeys(Ini(i)), expected) << simhal::Narrow(dlv::kIniNames[i]);
        EXPECT_EQ(dlv::IniSections(Ini(i)), std::vector<std::string>{"effect"});
    }
}

// An LED target makes the bar white first; 5-LED modules get white as
// R 255 G 120 B 255 on the way out, the files keep the colours as chosen.
TEST_F(DeliveryTest, LedTargetOnFiveLedModulesCorrectsWhiteOnlyOnTheWayOut) {
    Modules(2, 5);
    Listen();
    Choice c;
    c.effect = 2;
    c.target = 2;
    unsigned colours[9] = {kWhite, 0x123456, kWhite, 0xFEFFFF, kWhite, kWhite, 0x00FF00, kWhite, kRed};
    for (int i = 0; i < 9; ++i) c.colours[i] = colours[i];
    unsigned bar[2] = {};
    Window([&](WindowSession& ui) {
        ASSERT_TRUE(ui.Call([&] {
            SetChoice(ui.Dlg(), c);
            for (int id = 1013; id <= 1021; ++id) ::ShowWindow(GetDlgItem(ui.Hwnd(), id), SW_SHOW);
        }));
        ASSERT_GE(TimedApply(ui), 0);
        ui.Call([&] {
            bar[0] = g_clrDevice[8];
            bar[1] = g_clrDisplay[8];
        });
        EXPECT_FALSE(FieldVisible(ui.Hwnd(), 1013));
        for (int id = 1014; id <= 1021; ++id) EXPECT_TRUE(FieldVisible(ui.Hwnd(), id)) << id;
    });
    EXPECT_EQ(bar[0], kWhite);
    EXPECT_EQ(bar[1], kWhite);
    ASSERT_TRUE(reader_.WaitForMessages(1, 5000));
    dlv::ExpectRecord(reader_.Messages()[0], 2, 0,
                 {kCorrectedWhite, 0x123456, kCorrectedWhite, 0xFEFFFF, kCorrectedWhite, kCorrectedWhite, 0x00FF00,
                  kCorrectedWhite},
                 kCorrectedWhite);
    colours[8] = kWhite;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(dlv::IniKeys(Ini(i)), dlv::ChoiceKeys(2, 1, 0, colours)) << i;
}

TEST_F(DeliveryTest, SleepLightsOutGoesOutAsStaticInBlackAndTheColoursComeBackWhite) {
    Modules(2, 8);
    Listen();
    Choice c;
    c.effect = 14;
    for (int i = 0; i < 9; ++i) c.colours[i] = 0x102030u + unsigned(i);
    unsigned device[9] = {}, display[9] = {};
    Window([&](WindowSession& ui) {
        ASSERT_TRUE(ui.Call([&] { SetChoice(ui.Dlg(), c); }));
        ASSERT_GE(TimedApply(ui), 0);
        ui.Call([&] {
            for (int i = 0; i < 9; ++i) {
                device[i] = g_clrDevice[i];
                display[i] = g_clrDisplay[i];
            }
        });
    });
    ASSERT_TRUE(reader_.WaitForMessages(1, 5000));
    dlv::ExpectRecord(reader_.Messages()[0], 1, 1, Repeat(0, 8), 0);
    unsigned black[9] = {};
    EXPECT_EQ(dlv::IniKeys(Ini(0)), dlv::ChoiceKeys(1, 1, 1, black));
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(device[i], kWhite) << i;
        EXPECT_EQ(display[i], kWhite) << i;
    }
}

// SYNC on and nobody reading: no box, every device lit directly, once, and
// the choice stored all the same.
struct DirectCase {
    const char* what;
    int modules, leds, effect, target;
    int lit;          // devices lit: every module, never more than eight
    unsigned colour;  // of the bar, or of every LED for an LED target
    int sentEffect;
    unsigned sent;    // each LED as the HAL gets it
};

void PrintTo(const DirectCase& c, std::ostream* os) { *os << c.what; }

class DirectApply : public DeliveryTest, public ::testing::WithParamInterface<DirectCase> {};

TEST_P(DirectApply, SyncOnWithoutTheBackgroundProgramLightsEveryDeviceOnce) {
    const DirectCase& p = GetParam();
    Modules(p.modules, p.leds);
    Choice c;
    c.effect = p.effect;
    c.target = p.target;
    for (int i = 0; i < 9; ++i) c.colours[i] = i == 8 ? (p.target ? kRed : p.colour) : p.colour;
    Window([&](WindowSession& ui) {
        ASSERT_TRUE(ui.Call([&] { SetChoice(ui.Dlg(), c); }));
        // A box would hold Apply until someone closed it.
        EXPECT_GE(TimedApply(ui), 300 - 2);
        EXPECT_TRUE(svc::Boxes(GetCurrentProcessId()).empty());
    });
    auto set = SetEffects();
    ASSERT_EQ(set.size(), size_t(p.lit));
    for (int d = 0; d < p.lit; ++d) {
        EXPECT_EQ(set[d].dev, d);
        EXPECT_EQ(set[d].IntArg("effect"), p.sentEffect);
        EXPECT_EQ(set[d].IntArg("count"), p.leds);
        EXPECT_EQ(set[d].Arg("colors"), dlv::ColourList(Repeat(p.sent, p.leds)));
    }
    for (int i = 0; i < 5; ++i) {
        Keys keys = dlv::IniKeys(Ini(i));
        ASSERT_EQ(keys.size(), 12u) << i;
        EXPECT_EQ(keys[0].second, std::to_string(p.sentEffect));
        EXPECT_EQ(keys[1], (std::pair<std::string, std::string>("SYNC", "1")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DirectApply,
    ::testing::Values(DirectCase{"RedBarOnThree8LedModules", 3, 8, 1, 0, 3, kRed, 1, kRed},
                      DirectCase{"WhiteBarOnTwo5LedModules", 2, 5, 3, 0, 2, kWhite, 3, kCorrectedWhite},
                      DirectCase{"LedTargetOn8LedModule", 1, 8, 2, 4, 1, 0x345678, 2, 0x345678},
                      DirectCase{"LightsOutIsStaticInBlack", 2, 8, 14, 0, 2, kRed, 1, 0},
                      DirectCase{"EightModulesEachOnce", 8, 8, 255, 0, 8, 0x00AA00, 255, 0x00AA00},
                      // Ten reported: the window holds eight modules.
                      DirectCase{"TenModulesOnlyEightLit", 10, 8, 1, 0, 8, kRed, 1, kRed},
                      // No layout for six LEDs: black, never stale memory.
                      DirectCase{"SixLedModulesGetZeros", 2, 6, 1, 0, 2, kRed, 1, 0},
                      DirectCase{"SixLedModulesLedTarget", 1, 6, 1, 3, 1, kRed, 1, 0},
                      // No usable LED count: an array all the same (the log
                      // shows no colours), never NULL ("colors=null").
                      DirectCase{"NoLedCountStillGetsAnArray", 2, 0, 1, 0, 2, kRed, 1, 0}),
    [](const ::testing::TestParamInfo<DirectCase>& i) { return std::string(i.param.what); });

// SYNC off and nobody reading: both boxes, in order and one at a time,
// before any module is touched; then each checked module and its file.
TEST_F(DeliveryTest, SyncOffWithoutTheBackgroundProgramShowsBothBoxesThenLightsTheCheckedModules) {
    Modules(3, 8);
    unsigned before[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    Choice c;
    c.effect = 3;
    c.sync = false;
    c.modules = {1, 3};
    c.colours[8] = kRed;
    const DWORD pid = GetCurrentProcessId();
    Window([&](WindowSession& ui) {
        // Written once the window is up: the start-up replay would act on it.
        WriteChoice(Ini(0), dlv::ChoiceKeys(5, 1, 1, before));
        ASSERT_TRUE(ui.Call([&] { SetChoice(ui.Dlg(), c); }));
        auto apply = ui.StartApply();
        svc::Box open, write;
        ASSERT_TRUE(svc::WaitForBox(pid, kOpenFailed, &open, 10000));
        EXPECT_EQ(open.title, L"Error") << "the system's default title";
        EXPECT_EQ(GetWindow(open.hwnd, GW_OWNER), nullptr);
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(open.hwnd, IDOK)));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(open.hwnd, IDCANCEL))) << "an OK button only";
        EXPECT_EQ(svc::Boxes(pid).size(), 1u);
        EXPECT_TRUE(SetEffects().empty());
        svc::CloseBox(open);
        ASSERT_TRUE(svc::WaitForBox(pid, kWriteFailed, &write, 10000));
        EXPECT_EQ(GetWindow(write.hwnd, GW_OWNER), nullptr);
        EXPECT_EQ(svc::Boxes(pid).size(), 1u);
        EXPECT_TRUE(SetEffects().empty());
        svc::CloseBox(write);
        ASSERT_TRUE(WindowSession::Wait(apply, 10000));
    });
    auto set = SetEffects();
    ASSERT_EQ(set.size(), 2u);
    EXPECT_EQ(set[0].dev, 0);
    EXPECT_EQ(set[1].dev, 2);
    for (const Call& s : set) {
        EXPECT_EQ(s.IntArg("effect"), 3);
        EXPECT_EQ(s.Arg("colors"), dlv::ColourList(Repeat(kRed, 8)));
    }
    Keys shared = dlv::ChoiceKeys(5, 0, 1, before);
    EXPECT_EQ(dlv::IniKeys(Ini(0)), shared) << "only SYNC changes in effect.ini";
    Keys module = dlv::ChoiceKeys(3, 0, 1, c.colours);
    EXPECT_EQ(dlv::IniKeys(Ini(1)), module);
    EXPECT_EQ(dlv::IniKeys(Ini(3)), module);
    EXPECT_FALSE(dlv::FileExists(Ini(2)));
    EXPECT_FALSE(dlv::FileExists(Ini(4)));
}

// With the background program there: the stop record, no box; a checked
// module without a device gets its file but no HAL call.
TEST_F(DeliveryTest, SyncOffSendsTheStopRecordThenLightsTheCheckedModulesThemselves) {
    Modules(2, 8);
    Listen();
    Choice c;
    c.effect = 9;
    c.sync = false;
    c.modules = {2, 3};
    c.colours[8] = 0x00C0FF;
    Window([&](WindowSession& ui) {
        ASSERT_TRUE(ui.Call([&] { SetChoice(ui.Dlg(), c); }));
        EXPECT_GE(TimedApply(ui), 350 - 2) << "50 + 50 + 250 ms";
    });
    ASSERT_TRUE(reader_.WaitForMessages(1, 5000));
    ExpectNoMoreMessages(1);
    const SlotMessage stop = reader_.Messages()[0];
    EXPECT_EQ(stop.bytes, std::vector<uint8_t>(44, 0));
    auto set = SetEffects();
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].dev, 1);
    EXPECT_EQ(set[0].Arg("colors"), dlv::ColourList(Repeat(0x00C0FF, 8)));
    EXPECT_EQ(dlv::IniKeys(Ini(0)), (Keys{{"SYNC", "0"}}));
    EXPECT_EQ(dlv::IniKeys(Ini(2)), dlv::ChoiceKeys(9, 0, 1, c.colours));
    EXPECT_EQ(dlv::IniKeys(Ini(3)), dlv::ChoiceKeys(9, 0, 1, c.colours));
    EXPECT_FALSE(dlv::FileExists(Ini(1)));
    EXPECT_FALSE(dlv::FileExists(Ini(4)));
}

TEST_F(DeliveryTest, SyncOffWithNoModuleCheckedOnlyStopsTheBackgroundProgram) {
    Modules(2, 8);
    Listen();
    std::string before;
    Choice c;
    c.effect = 1;
    c.sync = false;
    Window([&](WindowSession& ui) {
        WriteChoice(Ini(0), dlv::ChoiceKeys(7, 1, 0, c.colours));
        before = dlv::ReadBytes(Ini(0));
        ASSERT_TRUE(ui.Call([&] { SetChoice(ui.Dlg(), c); }));
        ASSERT_GE(TimedApply(ui), 0);
    });
    ASSERT_TRUE(reader_.WaitForMessages(1, 5000));
    ExpectNoMoreMessages(1);
    EXPECT_EQ(reader_.Messages()[0].bytes, std::vector<uint8_t>(44, 0));
    EXPECT_TRUE(SetEffects().empty());
    EXPECT_EQ(dlv::ReadBytes(Ini(0)), before);
    for (int i = 1; i < 5; ++i) EXPECT_FALSE(dlv::FileExists(Ini(i))) << i;
}

// Reset tells the background program the colours from before the reset,
// stores only the effect code, and leaves every colour white; the next
// Apply then goes out as 255 in white.
TEST_F(DeliveryTest, ResetSendsTheColoursFromBeforeAndStoresOnlyTheEffectCode) {
    Modules(2, 5);
    Listen();
    Choice c;
    c.effect = 1;
    for (int i = 0; i < 8; ++i) c.colours[i] = 0x000100u * unsigned(i + 1);
    c.colours[0] = kWhite;  // goes to the background program uncorrected
    c.colours[8] = kRed;
    std::string moduleFile;
    unsigned device[9] = {}, display[9] = {};
    Window([&](WindowSession& ui) {
        ASSERT_TRUE(ui.Call([&] { SetChoice(ui.Dlg(), c); }));
        ASSERT_GE(TimedApply(ui), 0);
        ASSERT_TRUE(reader_.WaitForMessages(1, 5000));
        moduleFile = dlv::ReadBytes(Ini(1));
        ASSERT_TRUE(ui.Call([&] {
            g_nEffect = 255;
            ui.Dlg().ResetEffect();
            for (int i = 0; i < 9; ++i) {
                device[i] = g_clrDevice[i];
                display[i] = g_clrDisplay[i];
            }
        }));
        ASSERT_TRUE(reader_.WaitForMessages(2, 5000));
        ASSERT_GE(TimedApply(ui), 0);
    });
    ASSERT_TRUE(reader_.WaitForMessages(3, 5000));
    auto m = reader_.Messages();
    dlv::ExpectRecord(m[1], 255, 1, std::vector<unsigned>(c.colours, c.colours + 8), kRed);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(device[i], kWhite) << i;
        EXPECT_EQ(display[i], kWhite) << i;
    }
    // Five LEDs: the white of the next Apply goes out corrected.
    dlv::ExpectRecord(m[2], 255, 1, Repeat(kCorrectedWhite, 8), kCorrectedWhite);
    EXPECT_TRUE(SetEffects().empty());
    unsigned white[9] = {kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite};
    EXPECT_EQ(dlv::IniKeys(Ini(0)), dlv::ChoiceKeys(255, 1, 1, white));
    EXPECT_NE(dlv::ReadBytes(Ini(1)), moduleFile) << "the Apply after the reset stores its choice";
}

TEST_F(DeliveryTest, ResetLeavesEverythingButTheEffectCodeOfTheSharedFile) {
    Modules(1, 8);
    Listen();
    Choice c;
    c.effect = 4;
    c.colours[8] = kRed;
    std::string modules[4];
    Window([&](WindowSession& ui) {
        ASSERT_TRUE(ui.Call([&] { SetChoice(ui.Dlg(), c); }));
        ASSERT_GE(TimedApply(ui), 0);
        ASSERT_TRUE(reader_.WaitForMessages(1, 5000));
        for (int i = 0; i < 4; ++i) modules[i] = dlv::ReadBytes(Ini(i + 1));
        ASSERT_TRUE(ui.Call([&] {
            g_nEffect = 255;
            ui.Dlg().ResetEffect();
        }));
    });
    Keys expected = dlv::ChoiceKeys(4, 1, 1, c.colours);
    expected[0].second = "255";
    EXPECT_EQ(dlv::IniKeys(Ini(0)), expected);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(dlv::ReadBytes(Ini(i + 1)), modules[i]) << i + 1;
}

// SYNC on and nobody reading: "打开不成功", then every device in plain
// white, even on 5-LED modules; a first Reset makes a file of one key.
TEST_F(DeliveryTest, ResetWithoutTheBackgroundProgramSaysSoAndLightsEveryDeviceWhite) {
    Modules(2, 5);
    const DWORD pid = GetCurrentProcessId();
    Window([&](WindowSession& ui) {
        ASSERT_TRUE(ui.Call([&] {
            Choice c;
            c.colours[8] = kRed;
            SetChoice(ui.Dlg(), c);
        }));
        auto reset = ui.Start([&] {
            g_nEffect = 255;
            ui.Dlg().ResetEffect();
        });
        svc::Box open;
        ASSERT_TRUE(svc::WaitForBox(pid, kOpenFailed, &open, 10000));
        EXPECT_EQ(GetWindow(open.hwnd, GW_OWNER), nullptr);
        EXPECT_TRUE(SetEffects().empty());
        svc::CloseBox(open);
        ASSERT_TRUE(WindowSession::Wait(reset, 10000)) << "a second box?";
    });
    auto set = SetEffects();
    ASSERT_EQ(set.size(), 2u);
    for (int d = 0; d < 2; ++d) {
        EXPECT_EQ(set[d].dev, d);
        EXPECT_EQ(set[d].IntArg("effect"), 255);
        EXPECT_EQ(set[d].IntArg("count"), 5);
        EXPECT_EQ(set[d].Arg("colors"), dlv::ColourList(Repeat(kWhite, 5)));
    }
    EXPECT_EQ(dlv::IniKeys(Ini(0)), (Keys{{"effcet", "255"}}));
    for (int i = 1; i < 5; ++i) EXPECT_FALSE(dlv::FileExists(Ini(i))) << i;
}

TEST_F(DeliveryTest, ResetWithSyncOffLightsTheCheckedModulesWithoutABox) {
    Modules(3, 8);
    Window([&](WindowSession& ui) {
        ASSERT_TRUE(ui.Call([&] {
            Choice c;
            c.sync = false;
            c.modules = {2};
            SetChoice(ui.Dlg(), c);
        }));
        ASSERT_TRUE(ui.Call(
            [&] {
                g_nEffect = 255;
                ui.Dlg().ResetEffect();
            },
            10000))
            << "a box held Reset";
    });
    auto set = SetEffects();
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].dev, 1);
    EXPECT_EQ(set[0].IntArg("effect"), 255);
    EXPECT_EQ(set[0].Arg("colors"), dlv::ColourList(Repeat(kWhite, 8)));
    EXPECT_EQ(dlv::IniKeys(Ini(0)), (Keys{{"effcet", "255"}}));
}

// The replay runs inside the window's start-up: it lights the modules from
// the files, yet the window starts with the initial choice and the files
// stay as they were.
TEST_F(DeliveryTest, ReplayLeavesTheChoiceAndTheFilesAsTheyWere) {
    Modules(2, 8);
    unsigned saved[9] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, kRed};
    WriteChoice(Ini(0), dlv::ChoiceKeys(3, 1, 0, saved));
    std::string before = dlv::ReadBytes(Ini(0));
    bool initial = false;
    int sync = 0;
    Window([&](WindowSession& ui) {
        ui.Call([&] {
            initial = g_nEffect == 0 && g_nEffectButton == 0 && g_bBar == 1 && !g_bLed1 && !g_bLed2 && !g_bLed3 &&
                      !g_bLed4 && !g_bLed5 && !g_bLed6 && !g_bLed7 && !g_bLed8 && g_bSync == 0 && !g_bModule1 &&
                      !g_bModule2 && !g_bModule3 && !g_bModule4;
            for (int i = 0; i < 9; ++i) initial = initial && g_clrDevice[i] == kWhite && g_clrDisplay[i] == kWhite;
            ui.Dlg().m_btnSync.GetBitmaps(&sync, nullptr, nullptr);
        });
    });
    EXPECT_TRUE(initial);
    EXPECT_EQ(sync, 199);
    // Nobody read the record, so the replay lit both modules itself.
    auto set = SetEffects();
    ASSERT_EQ(set.size(), 2u);
    EXPECT_EQ(set[0].Arg("colors"), dlv::ColourList({0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}));
    EXPECT_EQ(dlv::ReadBytes(Ini(0)), before);
    for (int i = 1; i < 5; ++i) EXPECT_FALSE(dlv::FileExists(Ini(i))) << i;
}

// Not delivery, but this is where the window runs in the test's own
// process: dragging the minimised window shows the program's icon, the one
// the window carries.
TEST_F(DeliveryTest, DragIconIsTheWindowIcon) {
    Modules(1, 8);
    Window([&](WindowSession& ui) {
        LRESULT drag = 0, big = 0;
        ASSERT_TRUE(ui.Call([&] {
            drag = SendMessageW(ui.Hwnd(), WM_QUERYDRAGICON, 0, 0);
            big = SendMessageW(ui.Hwnd(), WM_GETICON, ICON_BIG, 0);
        }));
        EXPECT_NE(drag, 0);
        EXPECT_EQ(drag, big);
        HICON program = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(128));
        EXPECT_EQ(reinterpret_cast<HICON>(drag), program) << "not icon 128";
    });
}

}  // namespace
