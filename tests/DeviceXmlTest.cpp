// Device description parser over well-formed, odd and malformed descriptions.
#include "DeviceInfo.h"

#include <gtest/gtest.h>

namespace {

std::wstring Wrap(const std::wstring& device) {
    return L"<?xml version=\"1.0\"?><root><version>2.1</version><type>3</type><device>" + device +
           L"</device></root>";
}

// Wrap places a device body inside a full description with version 2.1 and type 3. Each case then
// spells out only its device part, and the row "root name does not matter" shows the root
// element's name is not checked.
TEST(DeviceXml, FullDescription) {
    DeviceInfo d;
    EXPECT_TRUE(ParseDeviceXml(Wrap(L"<name>Stick A</name><id>7</id>"
                                    L"<layout><led_count>8</led_count><size><width>16</width><height>2</height></size>"
                                    L"<led_name><led>L1</led><other>x</other><led></led><led>L3</led></led_name></layout>"
                                    L"<supported_effect>"
                                    L"<effect><name>Static</name><id>1</id><synchronizable>1</synchronizable>"
                                    L"<speed_supported>1</speed_supported><direction_supported>1</direction_supported>"
                                    L"<levels>3</levels><levels>5</levels><default>2</default></effect>"
                                    L"<effect><name>Comet</name><id>7</id></effect>"
                                    L"</supported_effect><smb_device_address>300</smb_device_address>")
                                   .c_str(),
                               d));
    EXPECT_EQ(d.version, "2.1");
    EXPECT_EQ(d.type, 3);
    EXPECT_EQ(d.name, "Stick A");
    EXPECT_EQ(d.id, 7);
    EXPECT_EQ(d.layout.led_count, 8);
    EXPECT_EQ(d.layout.width, 16);
    EXPECT_EQ(d.layout.height, 2);
    // Children of led_name other than led are skipped, while the empty led still takes a slot as
    // an empty string, so four children yield three names.
    EXPECT_EQ(d.layout.led_names, (std::vector<std::string>{"L1", "", "L3"}));
    // ASSERT rather than EXPECT, because the lines below index effects[0] and effects[1] and would
    // read past the end if fewer were parsed.
    ASSERT_EQ(d.effects.size(), 2u);
    const EffectInfo& e = d.effects[0];
    EXPECT_EQ(e.name, "Static");
    EXPECT_EQ(e.id, 1);
    EXPECT_EQ(e.synchronizable, 1);
    EXPECT_EQ(e.speed_supported, 1);
    EXPECT_EQ(e.direction_supported, 1);
    // The first "levels" and "default" serve speed and direction alike.
    EXPECT_EQ(e.speed_levels, 3);
    // The later levels value 5 is never read; both level fields keep the 3 that came first.
    EXPECT_EQ(e.direction_levels, 3);
    EXPECT_EQ(e.speed_default, 2);
    EXPECT_EQ(e.direction_default, 2);
    EXPECT_EQ(d.effects[1].name, "Comet");
    EXPECT_EQ(d.effects[1].id, 7);
    // An effect without levels keeps 0, so nothing carries over from the effect parsed before it.
    EXPECT_EQ(d.effects[1].speed_levels, 0);
    // 300 is 0x12C, and dropping the 0x100 leaves 0x2C, which is 44.
    EXPECT_EQ(d.smb_device_address, 44);  // low 8 bits of 300
}

// One table row: the input description, whether ParseDeviceXml should return true, and the five
// fields expected afterwards. The what text labels the row in failure output.
struct Case {
    const char* what;
    std::wstring xml;
    bool result;
    int32_t ledCount;
    int32_t width;
    int32_t height;
    uint8_t smb;
    std::string name;
};

// Lets gtest print a failing row by its what text instead of dumping the structure's bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class DeviceXmlCases : public ::testing::TestWithParam<Case> {};

// Every row starts from a fresh DeviceInfo, so fields the description never sets are expected at 0
// or empty.
TEST_P(DeviceXmlCases, Fields) {
    const Case& c = GetParam();
    DeviceInfo d;
    EXPECT_EQ(ParseDeviceXml(c.xml.c_str(), d), c.result) << c.what;
    EXPECT_EQ(d.layout.led_count, c.ledCount) << c.what;
    EXPECT_EQ(d.layout.width, c.width) << c.what;
    EXPECT_EQ(d.layout.height, c.height) << c.what;
    EXPECT_EQ(d.smb_device_address, c.smb) << c.what;
    EXPECT_EQ(d.name, c.name) << c.what;
}

// An empty supported_effect element. In the rows, smb_device_address 88 is read as 88 when this
// element comes first and stays 0 when it is absent.
const std::wstring kEff = L"<supported_effect></supported_effect>";

// Number reading as the rows expect it: leading blanks and a plus sign are accepted, trailing text
// is dropped ("8 LEDs" gives 8), and a word or a lone sign gives 0. Values past int32 range, such
// as 2147483648, give 0 rather than wrapping. Only the first device element counts. An empty
// string or one without markup fails, while truncated input still returns true with the fields
// filled before the cut.
INSTANTIATE_TEST_SUITE_P(
    Table, DeviceXmlCases,
    ::testing::Values(
        Case{"height without width", Wrap(L"<layout><size><height>4</height></size></layout>"), true, 0, 0, 4, 0, ""},
        Case{"blank then digit", Wrap(L"<layout><led_count> 5</led_count></layout>"), true, 5, 0, 0, 0, ""},
        Case{"number then word", Wrap(L"<layout><led_count>8 LEDs</led_count></layout>"), true, 8, 0, 0, 0, ""},
        Case{"word", Wrap(L"<layout><led_count>five</led_count></layout>"), true, 0, 0, 0, 0, ""},
        Case{"plus sign", Wrap(L"<layout><led_count>+7</led_count></layout>"), true, 7, 0, 0, 0, ""},
        Case{"negative", Wrap(L"<layout><led_count>-3</led_count></layout>"), true, -3, 0, 0, 0, ""},
        Case{"sign alone", Wrap(L"<layout><led_count>-</led_count></layout>"), true, 0, 0, 0, 0, ""},
        Case{"int32 max", Wrap(L"<layout><led_count>2147483647</led_count></layout>"), true, 2147483647, 0, 0, 0, ""},
        Case{"int32 min", Wrap(L"<layout><led_count>-2147483648</led_count></layout>"), true, INT32_MIN, 0, 0, 0, ""},
        Case{"above int32", Wrap(L"<layout><led_count>2147483648</led_count></layout>"), true, 0, 0, 0, 0, ""},
        Case{"far above int32", Wrap(L"<layout><led_count>99999999999999999999</led_count></layout>"), true, 0, 0, 0, 0, ""},
        Case{"empty element", Wrap(L"<layout><led_count></led_count></layout>"), true, 0, 0, 0, 0, ""},
        Case{"element child, no text", Wrap(L"<layout><led_count><x>8</x></led_count></layout>"), true, 0, 0, 0, 0, ""},
        Case{"hex address gives 0", Wrap(kEff + L"<smb_device_address>0x58</smb_device_address>"), true, 0, 0, 0, 0, ""},
        Case{"address without supported_effect", Wrap(L"<smb_device_address>88</smb_device_address>"), true, 0, 0, 0, 0, ""},
        Case{"address with supported_effect", Wrap(kEff + L"<smb_device_address>88</smb_device_address>"), true, 0, 0, 0, 88, ""},
        Case{"two device elements", L"<r><device><name>first</name><layout><led_count>5</led_count></layout></device>"
                                    L"<device><name>second</name><layout><led_count>8</led_count></layout></device></r>",
             true, 5, 0, 0, 0, "first"},
        Case{"root without device", L"<r><version>1</version></r>", true, 0, 0, 0, 0, ""},
        Case{"root name does not matter", L"<anything><device><name>n</name></device></anything>", true, 0, 0, 0, 0, "n"},
        Case{"empty description", L"", false, 0, 0, 0, 0, ""},
        Case{"no markup", L"just text", false, 0, 0, 0, 0, ""},
        Case{"declaration only", L"<?xml ", false, 0, 0, 0, 0, ""},
        Case{"trailing 0xEF byte", L"<r><device><name>x</name></device></r>\u00EF", true, 0, 0, 0, 0, "x"},
        Case{"only 0xEF", L"\u00EF", false, 0, 0, 0, 0, ""},
        // Malformed input: the fields come from what the parser built before it stopped.
        Case{"truncated in a value", L"<r><device><name>cut</name><layout><led_count>8", true, 8, 0, 0, 0, "cut"},
        Case{"truncated after a value", L"<r><device><layout><led_count>8</led_count>", true, 8, 0, 0, 0, ""},
        Case{"mismatched end tag", L"<r><device><name>n</nam></device></r>", true, 0, 0, 0, 0, "n"}),
    [](const ::testing::TestParamInfo<Case>& i) { return "case" + std::to_string(i.index); });

// A null pointer returns false and leaves every checked field at its default, so the caller can
// test the result and keep an untouched DeviceInfo.
TEST(DeviceXml, NullDescriptionLeavesStartValues) {
    DeviceInfo d;
    EXPECT_FALSE(ParseDeviceXml(nullptr, d));
    EXPECT_EQ(d.version, "");
    EXPECT_EQ(d.layout.led_count, 0);
    EXPECT_TRUE(d.effects.empty());
}

// Null and empty input both give an empty string, and plain ASCII markup passes through byte for
// byte.
TEST(DeviceXml, WideToAnsi) {
    EXPECT_EQ(WideToAnsi(nullptr), "");
    EXPECT_EQ(WideToAnsi(L""), "");
    EXPECT_EQ(WideToAnsi(L"<a>b</a>"), "<a>b</a>");
    EXPECT_EQ(WideToAnsi(L"\u00EF"), "\xEF");  // Latin-1 code page of the test prefix
}

}  // namespace
