// The information dialog of the real program: its texts and faces by
// language, and the version check against a local server, with a recorder
// standing in for the browser.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DialogSupport.h"
#include "LocalHttp.h"
#include "support/SimHal.h"

using namespace dialogs;

namespace {

const char kVersionPath[] = "/MemoryVersion.txt";
const char kPagePath[] = "/__ZH_GB__/Driver5/Prismel";

struct Language {
    bool english;
    const wchar_t* start;
    const wchar_t* latest;
    const wchar_t* newer;
    int background, check, checkHot, upgrade, upgradeHot, ok, cancel;
};
void PrintTo(const Language& l, std::ostream* os) { *os << (l.english ? "English" : "Chinese"); }

const Language kChinese = {false, L"软件版本V2.1", L"当前已是最新版本", L"检查到新版本，是否升级", 193, 245, 246, 249, 250,
                           247, 251};
const Language kEnglish = {true, L"Prismel V 2.1", L"Already Latest Version", L"New Version Found,Need To Upgrade?",
                           277, 297, 298, 294, 295, 280, 292};

std::string VersionFile(int n) { return "[Version]\r\nVersion=" + std::to_string(n) + "\r\n"; }

// Files of the check left in the temporary folder.
int TempFilesLeft() {
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((std::wstring(tmp) + L"pmv*.tmp").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return 0;
    int n = 0;
    do ++n;
    while (FindNextFileW(h, &fd));
    FindClose(h);
    return n;
}

class InfoDialog : public ::testing::Test {
protected:
    void SetUp() override {
        SetCursorPos(0, 0);
        hal_.Apply();
        DeleteFileW(L"C:\\MemoryVersion.ini");
    }
    void TearDown() override {
        if (prismel_ && dialog_ && IsWindow(dialog_)) PostMessageW(dialog_, WM_COMMAND, IDCANCEL, 0);
        prismel_.reset();
    }

    // Starts the program pointed at the local server, in the language asked.
    void Start(const Language& lang, const std::wstring& page = L"", const std::wstring& versionFile = L"") {
        ASSERT_TRUE(server_.Listening());
        prismel_.reset(new app::App("info"));
        std::wstring pageUrl = page.empty() ? server_.Url(kPagePath) : page;
        std::wstring versionUrl = versionFile.empty() ? server_.Url(kVersionPath) : versionFile;
        prismel_->WriteFile(L"update.ini", "[Update]\r\nVersionFile=" + simhal::Narrow(versionUrl) +
                                               "\r\nDownloadPage=" + simhal::Narrow(pageUrl) + "\r\n");
        std::string why;
        ASSERT_TRUE(prismel_->Start(&why)) << why;
        if (lang.english) {
            ASSERT_TRUE(prismel_->Click(kEnglishButton));
        }
    }
    void Open() {
        ASSERT_TRUE(prismel_->Click(kInfoButton));
        dialog_ = WaitForDialog(*prismel_);
        ASSERT_NE(dialog_, nullptr) << "no information dialog";
        ASSERT_TRUE(Settled(*prismel_, dialog_));
    }
    void Check() {
        ASSERT_TRUE(ClickIn(dialog_, kFirstButton));
        ASSERT_TRUE(Settled(*prismel_, dialog_));
    }
    void CloseWith(int id) {
        ASSERT_TRUE(ClickIn(dialog_, id));
        ASSERT_TRUE(WaitForDialogGone(*prismel_));
        dialog_ = nullptr;
    }
    std::wstring Status() const { return app::WindowText(GetDlgItem(dialog_, kStatusText)); }
    bool Shows(int id, int bitmap) const {
        return prismel_->CompareWindowWithBitmap(GetDlgItem(dialog_, id), bitmap) == 0;
    }
    void ExpectStartState(const Language& lang, const char* when) {
        EXPECT_EQ(Status(), lang.start) << when;
        EXPECT_TRUE(Shows(kFirstButton, lang.check)) << when;
        EXPECT_TRUE(Shows(kSecondButton, lang.ok)) << when;
    }
    void ExpectUpgradeOffered(const Language& lang) {
        EXPECT_EQ(Status(), lang.newer);
        EXPECT_TRUE(Shows(kFirstButton, lang.upgrade));
        EXPECT_TRUE(Shows(kSecondButton, lang.cancel));
    }

    simhal::Config hal_{"info"};
    LocalHttp server_;
    std::unique_ptr<app::App> prismel_;
    HWND dialog_ = nullptr;
};

class InfoDialogLanguage : public InfoDialog, public ::testing::WithParamInterface<Language> {};

// Place, size, background, start text and faces follow the main window's language.
TEST_P(InfoDialogLanguage, OpensInTheMainWindowsLanguage) {
    const Language& lang = GetParam();
    Start(lang);
    Open();
    RECT r;
    GetWindowRect(dialog_, &r);
    EXPECT_EQ(r.right - r.left, 340);
    EXPECT_EQ(r.bottom - r.top, 195);
    RECT main;
    GetWindowRect(prismel_->Window(), &main);
    EXPECT_EQ((r.left + r.right) / 2, (main.left + main.right) / 2) << "centred on the main window";
    RECT status = RectInParent(GetDlgItem(dialog_, kStatusText));
    EXPECT_EQ(status.left, 0);
    EXPECT_EQ(status.top, 71);
    EXPECT_EQ(status.right, 340);
    EXPECT_EQ(status.bottom, 119);
    EXPECT_EQ(RectInParent(GetDlgItem(dialog_, kFirstButton)).left, 49);
    EXPECT_EQ(RectInParent(GetDlgItem(dialog_, kSecondButton)).left, 178);
    // The title band above the status text is the language's background.
    EXPECT_EQ(prismel_->CompareWindowWithBitmap(dialog_, lang.background, 340, 60), 0);
    ExpectStartState(lang, "at start");
    // The information button shows its pressed look while the dialog is open.
    EXPECT_TRUE(prismel_->WaitForControlBitmap(kInfoButton, 142));
    CloseWith(kSecondButton);
    EXPECT_TRUE(prismel_->WaitForControlBitmap(kInfoButton, 141));
}

// 21 is this version; 22 offers the upgrade, whose button opens the page
// and leaves the dialog open; cancel then ends it.
TEST_P(InfoDialogLanguage, ServerNumberDecidesAndTheUpgradeOpensThePage) {
    const Language& lang = GetParam();
    Recorder recorder;
    server_.Serve(kVersionPath, VersionFile(21));
    Start(lang);
    Open();
    Check();
    EXPECT_EQ(Status(), lang.latest);
    EXPECT_TRUE(Shows(kFirstButton, lang.check));
    EXPECT_TRUE(Shows(kSecondButton, lang.ok));
    EXPECT_EQ(server_.Answered(), 1);

    server_.Serve(kVersionPath, VersionFile(22));
    Check();
    ExpectUpgradeOffered(lang);
    EXPECT_TRUE(recorder.Opened().empty()) << "the page opens only from the upgrade button";

    Check();
    ASSERT_TRUE(recorder.WaitForOpened(1));
    ASSERT_EQ(recorder.Opened().size(), 1u);
    EXPECT_EQ(recorder.Opened()[0], simhal::Narrow(server_.Url(kPagePath)));
    EXPECT_EQ(server_.Answered(), 3) << "the upgrade click downloads as well";
    ExpectUpgradeOffered(lang);
    EXPECT_EQ(TempFilesLeft(), 0);
    EXPECT_EQ(GetFileAttributesW(L"C:\\MemoryVersion.ini"), INVALID_FILE_ATTRIBUTES);

    CloseWith(kSecondButton);
    EXPECT_TRUE(app::WaitUntil([&] { return IsWindowEnabled(prismel_->Window()) != FALSE; }, 10000));
}

INSTANTIATE_TEST_SUITE_P(Languages, InfoDialogLanguage, ::testing::Values(kChinese, kEnglish),
                         [](const ::testing::TestParamInfo<Language>& p) {
                             return std::string(p.param.english ? "English" : "Chinese");
                         });

struct Answer {
    const char* name;
    const char* body;  // nullptr: the server has no such file (404)
};

void PrintTo(const Answer& a, std::ostream* os) { *os << a.name; }

class InfoDialogNothingNewer : public InfoDialog, public ::testing::WithParamInterface<Answer> {};

// Whatever is not a whole number above 21 leaves text and buttons alone.
TEST_P(InfoDialogNothingNewer, CheckChangesNothing) {
    if (GetParam().body) server_.Serve(kVersionPath, GetParam().body);
    Start(kChinese);
    Open();
    Check();
    EXPECT_EQ(server_.Answered(), 1);
    ExpectStartState(kChinese, GetParam().name);
    EXPECT_EQ(TempFilesLeft(), 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, InfoDialogNothingNewer,
                         ::testing::Values(Answer{"Older", "[Version]\r\nVersion=20\r\n"},
                                           Answer{"NoVersionSection", "[Other]\r\nVersion=30\r\n"},
                                           Answer{"NoVersionKey", "[Version]\r\nBuild=30\r\n"},
                                           Answer{"NotANumber", "[Version]\r\nVersion=new\r\n"},
                                           Answer{"NumberWithTail", "[Version]\r\nVersion=30beta\r\n"},
                                           Answer{"Negative", "[Version]\r\nVersion=-30\r\n"},
                                           Answer{"NotFound", nullptr}),
                         [](const ::testing::TestParamInfo<Answer>& p) { return std::string(p.param.name); });

// After a check that found a newer version, a check that cannot reach the
// server finds nothing: no earlier answer is read again.
TEST_F(InfoDialog, ServerDownAfterASuccessfulCheckChangesNothing) {
    server_.Serve(kVersionPath, VersionFile(21));
    Start(kChinese);
    Open();
    Check();
    EXPECT_EQ(Status(), kChinese.latest);
    server_.Serve(kVersionPath, VersionFile(22));
    CloseWith(kSecondButton);
    Open();
    Check();
    ExpectUpgradeOffered(kChinese);
    CloseWith(kSecondButton);

    server_.Stop();
    Open();
    Check();
    ExpectStartState(kChinese, "server down");
    EXPECT_EQ(TempFilesLeft(), 0);
}

// An address other than http:// or https:// is not handed to the shell.
TEST_F(InfoDialog, OnlyWebAddressesAreOpened) {
    Recorder recorder;
    server_.Serve(kVersionPath, VersionFile(22));
    // Were it opened, the recorder itself would run and log an empty line.
    Start(kChinese, recorder.ExePath());
    Open();
    Check();
    ExpectUpgradeOffered(kChinese);
    Check();
    EXPECT_TRUE(recorder.Idle());
    EXPECT_TRUE(recorder.Opened().empty());
}

// A version-file address that is not a web one, each form one Wine's
// download would read: a local file (holding a newer number) or a named
// pipe of the test's own, which notices being opened.
struct VersionAddress {
    const char* name;
    bool pipe;
    std::wstring (*make)(const std::wstring& target);
};
void PrintTo(const VersionAddress& a, std::ostream* os) { *os << a.name; }

std::wstring AsFileUrl(const std::wstring& path) {
    std::wstring url = L"file:///" + path;
    for (wchar_t& c : url)
        if (c == L'\\') c = L'/';
    return url;
}

const VersionAddress kVersionAddresses[] = {
    {"FileUrl", false, [](const std::wstring& file) { return AsFileUrl(file); }},
    {"DrivePath", false, [](const std::wstring& file) { return file; }},
    {"UncPath", true, [](const std::wstring& pipe) { return L"\\\\.\\pipe\\" + pipe; }},
    {"FileUrlOfAShare", true, [](const std::wstring& pipe) { return L"file://./pipe/" + pipe; }},
};

class InfoDialogVersionAddress : public InfoDialog, public ::testing::WithParamInterface<VersionAddress> {};

// Only an http:// or https:// version file is fetched: any other address
// is not read at all and counts as nothing newer.
TEST_P(InfoDialogVersionAddress, NotAWebAddressIsNotRead) {
    const VersionAddress& a = GetParam();
    std::wstring target;
    HANDLE pipe = INVALID_HANDLE_VALUE;
    OVERLAPPED opened = {};
    opened.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (a.pipe) {
        target = L"prismel-version-" + std::to_wstring(GetCurrentProcessId());
        pipe = CreateNamedPipeW((L"\\\\.\\pipe\\" + target).c_str(), PIPE_ACCESS_OUTBOUND | FILE_FLAG_OVERLAPPED,
                                PIPE_TYPE_BYTE, 1, 4096, 4096, 0, nullptr);
        ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
        ASSERT_FALSE(ConnectNamedPipe(pipe, &opened));
        ASSERT_EQ(GetLastError(), DWORD(ERROR_IO_PENDING));
    } else {
        target = hal_.Dir() + L"\\MemoryVersion.txt";
        std::string body = VersionFile(22);
        HANDLE f = CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(f, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(f, body.data(), DWORD(body.size()), &written, nullptr);
        CloseHandle(f);
    }
    Start(kChinese, L"", a.make(target));
    Open();
    Check();
    ExpectStartState(kChinese, a.name);
    if (a.pipe) {
        EXPECT_NE(WaitForSingleObject(opened.hEvent, 0), WAIT_OBJECT_0) << "the pipe was opened";
        CloseHandle(pipe);
    }
    EXPECT_EQ(server_.Answered(), 0);
    EXPECT_EQ(TempFilesLeft(), 0);
    CloseHandle(opened.hEvent);
}

INSTANTIATE_TEST_SUITE_P(Addresses, InfoDialogVersionAddress, ::testing::ValuesIn(kVersionAddresses),
                         [](const ::testing::TestParamInfo<VersionAddress>& p) { return std::string(p.param.name); });

// Enter and Esc end the dialog through its hidden OK and Cancel buttons; F1 does nothing.
TEST_F(InfoDialog, KeysEndTheDialog) {
    Start(kChinese);
    for (WPARAM key : {VK_F1, VK_RETURN, VK_ESCAPE}) {
        Open();
        PostMessageW(dialog_, WM_KEYDOWN, key, 1);
        PostMessageW(dialog_, WM_KEYUP, key, 0xC0000001);
        if (key == VK_F1) {
            ASSERT_TRUE(Settled(*prismel_, dialog_));
            EXPECT_TRUE(IsWindowVisible(dialog_)) << "F1";
            CloseWith(kSecondButton);
        } else {
            EXPECT_TRUE(WaitForDialogGone(*prismel_)) << "key " << key;
        }
    }
}

}  // namespace
