// The settings dialog of the real program: the autostart toggle against the
// value "Prismel" under the machine's Run key, in the registry view of the
// build that runs.
#include <gtest/gtest.h>

#include <aclapi.h>
#include <sddl.h>

#include <memory>
#include <string>

#include "DialogSupport.h"
#include "support/SimHal.h"

using namespace dialogs;

namespace {

// The settings dialog uses the first and second skin buttons as the toggle and OK.
const int kToggle = kFirstButton, kOk = kSecondButton;
// Bitmap ids of the toggle's off and on faces, as ToggleShows compares them.
const int kOff = 287, kOn = 288;

// Per-language expectations: the toggle's top-left corner in dialog client coordinates, and the
// bitmap ids of the title band and the OK face.
struct Layout {
    bool english;
    POINT toggle;
    int background, ok;
};
void PrintTo(const Layout& l, std::ostream* os) { *os << (l.english ? "English" : "Chinese"); }

const Layout kChineseLayout = {false, {222, 96}, 283, 247};
const Layout kEnglishLayout = {true, {293, 97}, 284, 280};

class SetDialog : public ::testing::Test {
protected:
    void SetUp() override {
        SetCursorPos(0, 0);
        hal_.Apply();
        // Both views are cleared before and after each test, so no value left by an earlier run or
        // test decides the toggle's starting state.
        DeleteAutoStart(ProgramView());
        DeleteAutoStart(OtherView());
    }
    void TearDown() override {
        // Posting IDCANCEL ends a dialog that a failed assertion left open, before the app is torn
        // down.
        if (prismel_ && dialog_ && IsWindow(dialog_)) PostMessageW(dialog_, WM_COMMAND, IDCANCEL, 0);
        prismel_.reset();
        DeleteAutoStart(ProgramView());
        DeleteAutoStart(OtherView());
    }

    void Start(bool english) {
        prismel_.reset(new app::App("settings"));
        std::string why;
        ASSERT_TRUE(prismel_->Start(&why)) << why;
        if (english) {
            ASSERT_TRUE(prismel_->Click(kEnglishButton));
        }
    }
    void Open() {
        ASSERT_TRUE(prismel_->Click(kSettingsButton));
        dialog_ = WaitForDialog(*prismel_);
        ASSERT_NE(dialog_, nullptr) << "no settings dialog";
        ASSERT_TRUE(Settled(*prismel_, dialog_));
    }
    void Toggle() {
        ASSERT_TRUE(ClickIn(dialog_, kToggle));
        ASSERT_TRUE(Settled(*prismel_, dialog_));
    }
    void CloseDialog() {
        ASSERT_TRUE(ClickIn(dialog_, kOk));
        ASSERT_TRUE(WaitForDialogGone(*prismel_));
        dialog_ = nullptr;
    }
    bool ToggleShows(int bitmap) const {
        return prismel_->CompareWindowWithBitmap(GetDlgItem(dialog_, kToggle), bitmap) == 0;
    }
    // The expected autostart data: the program's path in double quotes, with no arguments.
    std::wstring Quoted() const { return L"\"" + prismel_->ExePath() + L"\""; }

    simhal::Config hal_{"settings"};
    std::unique_ptr<app::App> prismel_;
    HWND dialog_ = nullptr;
};

class SetDialogLanguage : public SetDialog, public ::testing::WithParamInterface<Layout> {};

// On writes the quoted path into the program's own view only; off deletes it.
TEST_P(SetDialogLanguage, ToggleWritesAndDeletesTheValue) {
    const Layout& l = GetParam();
    Start(l.english);
    Open();
    RECT r;
    GetWindowRect(dialog_, &r);
    EXPECT_EQ(r.right - r.left, 340);
    EXPECT_EQ(r.bottom - r.top, 195);
    RECT toggle = RectInParent(GetDlgItem(dialog_, kToggle)), ok = RectInParent(GetDlgItem(dialog_, kOk));
    EXPECT_EQ(toggle.left, l.toggle.x);
    EXPECT_EQ(toggle.top, l.toggle.y);
    EXPECT_EQ(toggle.right - toggle.left, 21);
    EXPECT_EQ(ok.left, 115);
    EXPECT_EQ(ok.top, 147);
    // Compares only the top 340x60 band of the dialog with the language's background bitmap.
    EXPECT_EQ(prismel_->CompareWindowWithBitmap(dialog_, l.background, 340, 60), 0);
    EXPECT_TRUE(prismel_->CompareWindowWithBitmap(GetDlgItem(dialog_, kOk), l.ok) == 0);
    EXPECT_TRUE(ToggleShows(kOff));

    Toggle();
    EXPECT_TRUE(ToggleShows(kOn));
    std::wstring data;
    ASSERT_TRUE(ReadAutoStart(ProgramView(), &data)) << "no value in the program's registry view";
    EXPECT_EQ(data, Quoted());
    EXPECT_FALSE(ReadAutoStart(OtherView(), nullptr)) << "value landed in the other registry view";

    Toggle();
    EXPECT_TRUE(ToggleShows(kOff));
    EXPECT_FALSE(ReadAutoStart(ProgramView(), nullptr));
    CloseDialog();
}

INSTANTIATE_TEST_SUITE_P(Languages, SetDialogLanguage, ::testing::Values(kChineseLayout, kEnglishLayout),
                         [](const ::testing::TestParamInfo<Layout>& p) {
                             return std::string(p.param.english ? "English" : "Chinese");
                         });

struct Stored {
    const char* name;
    const wchar_t* data;  // nullptr: no value
    bool on;
};

void PrintTo(const Stored& s, std::ostream* os) { *os << s.name; }

class SetDialogState : public SetDialog, public ::testing::WithParamInterface<Stored> {};

// The toggle opens as the registry has it, and a click turns that around.
TEST_P(SetDialogState, OpensWithTheRealState) {
    const Stored& s = GetParam();
    std::wstring stored;
    if (s.data) {
        stored = s.data;
        // The marker "long" becomes a quoted path with 300 x's, well beyond an ordinary path's
        // length.
        if (stored == L"long") stored = L"\"C:\\" + std::wstring(300, L'x') + L"\\Other.exe\"";
        WriteAutoStart(ProgramView(), stored);
    }
    // A value only in the other view is not this program's.
    WriteAutoStart(OtherView(), L"\"C:\\Elsewhere\\Prismel.exe\"");
    Start(false);
    Open();
    EXPECT_TRUE(ToggleShows(s.on ? kOn : kOff)) << s.name;

    Toggle();
    std::wstring data;
    if (s.on) {
        EXPECT_TRUE(ToggleShows(kOff));
        EXPECT_FALSE(ReadAutoStart(ProgramView(), nullptr)) << s.name;
    } else {
        EXPECT_TRUE(ToggleShows(kOn));
        ASSERT_TRUE(ReadAutoStart(ProgramView(), &data)) << s.name;
        EXPECT_EQ(data, Quoted());
    }
    ASSERT_TRUE(ReadAutoStart(OtherView(), &data));
    EXPECT_EQ(data, L"\"C:\\Elsewhere\\Prismel.exe\"") << "the other view is left alone";
    CloseDialog();

    // The next opening reads the value again.
    Open();
    // A fresh opening reads the registry again and shows the flipped state.
    EXPECT_TRUE(ToggleShows(s.on ? kOff : kOn));
    CloseDialog();
}

// Absent and empty data read as off; data naming another program, with arguments or very long,
// reads as on, and a click then deletes it.
INSTANTIATE_TEST_SUITE_P(Values, SetDialogState,
                         ::testing::Values(Stored{"Absent", nullptr, false}, Stored{"Empty", L"", false},
                                           Stored{"OtherProgram", L"\"C:\\Other\\Other.exe\" /min", true},
                                           Stored{"LongerThanTheBuffer", L"long", true}),
                         [](const ::testing::TestParamInfo<Stored>& p) { return std::string(p.param.name); });

// Holds the Run key read-only for everybody while it lives.
class ReadOnlyRunKey {
public:
    // Opens with only READ_CONTROL and WRITE_DAC, which is enough to save and replace the DACL;
    // any failure below leaves locked_ false, so the destructor changes nothing and Refuses
    // returns false.
    ReadOnlyRunKey() {
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRunKey, 0, READ_CONTROL | WRITE_DAC | ProgramView(), &key_) !=
            ERROR_SUCCESS)
            return;
        DWORD size = 0;
        // The first call, with a null buffer, only reports the size needed.
        RegGetKeySecurity(key_, DACL_SECURITY_INFORMATION, nullptr, &size);
        saved_.resize(size);
        if (RegGetKeySecurity(key_, DACL_SECURITY_INFORMATION, saved_.data(), &size) != ERROR_SUCCESS) return;
        PSECURITY_DESCRIPTOR sd = nullptr;
        // A protected DACL with one allow entry, key read for Everyone, so any access that needs
        // writing is denied.
        if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;KR;;;WD)", SDDL_REVISION_1, &sd, nullptr))
            return;
        locked_ = RegSetKeySecurity(key_, DACL_SECURITY_INFORMATION, sd) == ERROR_SUCCESS;
        LocalFree(sd);
    }
    ~ReadOnlyRunKey() {
        // Restores the saved DACL only when it was replaced.
        if (locked_) RegSetKeySecurity(key_, DACL_SECURITY_INFORMATION, saved_.data());
        if (key_) RegCloseKey(key_);
    }
    // True when a write with full access is refused now.
    bool Refuses() const {
        HKEY k = nullptr;
        LONG r = RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRunKey, 0, KEY_ALL_ACCESS | ProgramView(), &k);
        if (r == ERROR_SUCCESS) RegCloseKey(k);
        // Requiring locked_ keeps a refusal for some other reason from counting as the lock
        // working.
        return locked_ && r != ERROR_SUCCESS;
    }

private:
    HKEY key_ = nullptr;
    std::vector<BYTE> saved_;
    bool locked_ = false;
};

// A write that does not take leaves the toggle off.
TEST_F(SetDialog, FailedWriteLeavesTheToggleOff) {
    Start(false);
    // The lock is taken after the program has started; where a full-access open still succeeds the
    // test is skipped, since the failed write could not happen.
    ReadOnlyRunKey lock;
    if (!lock.Refuses()) GTEST_SKIP() << "this registry does not refuse writes to the Run key";
    Open();
    EXPECT_TRUE(ToggleShows(kOff));
    Toggle();
    EXPECT_TRUE(ToggleShows(kOff)) << "shows on although nothing was written";
    EXPECT_FALSE(ReadAutoStart(ProgramView(), nullptr));
    CloseDialog();
}

}  // namespace
