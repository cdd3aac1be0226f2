// Start-up without the lighting HAL: the carried installer is written out,
// run and waited for. Every case runs in a Wine prefix of its own that has
// no HAL (private-prefix-run.sh), so installing it touches no other test.
// The screen is not compared here: the session prefix's desktop may lie over
// this prefix's one.
#include <gtest/gtest.h>

#include <shlwapi.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/AppHarness.h"
#include "support/SimHal.h"

namespace {

const wchar_t kSetupTitle[] = L"Tessra_DRAM_RGB_AIO Setup";
const wchar_t kSetupFile[] = L"TsrSetupAIO10010_201110.exe";

bool Exists(const std::wstring& path) { return PathFileExistsW(path.c_str()) != FALSE; }

std::wstring TempDir() {
    wchar_t t[MAX_PATH];
    GetTempPathW(MAX_PATH, t);
    return t;
}

// Entries whose name starts with "PrismelSetup-" (the installer's private
// folders) in a folder.
std::vector<std::wstring> SetupFoldersIn(const std::wstring& dir) {
    std::vector<std::wstring> out;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + L"\\PrismelSetup-*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return out;
    do out.push_back(dir + L"\\" + fd.cFileName);
    while (FindNextFileW(h, &fd));
    FindClose(h);
    return out;
}

// Installer copies and their folders left under %TEMP%.
std::vector<std::wstring> SetupFoldersLeft() {
    std::wstring temp = TempDir();
    return SetupFoldersIn(temp.substr(0, temp.size() - 1));
}

// The program file of the process that shows the installer's window.
std::wstring InstallerProgram() {
    HWND w = FindWindowW(nullptr, kSetupTitle);
    DWORD pid = 0;
    if (!w || !GetWindowThreadProcessId(w, &pid)) return L"";
    HANDLE p = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!p) return L"";
    wchar_t path[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    if (!QueryFullProcessImageNameW(p, 0, path, &size)) path[0] = 0;
    CloseHandle(p);
    return path;
}

// The library path the desktop program of this build must not use: the
// x86 one is for the 32-bit program (on 64-bit Windows) only.
std::wstring OtherHalPath() {
    return simhal::kBuild32 ? L"C:\\Program Files\\Tessra\\Tsr_Tessra_DRAM_RGB_AIO\\x64\\TsrHal_x64.dll"
                            : L"C:\\Program Files\\Tessra\\Tsr_Tessra_DRAM_RGB_AIO\\x86\\TsrHal_x86.dll";
}

std::vector<simhal::Call> CreatesOf(const simhal::Config& hal, DWORD pid) {
    std::vector<simhal::Call> out;
    for (const simhal::Call& c : simhal::Only(hal.Calls(), "Create"))
        if (c.pid == pid) out.push_back(c);
    return out;
}

TEST(Installer, RunsOnceWhenTheLibraryIsMissingAndTheHalComesUpAfterItsWindow) {
    ASSERT_FALSE(Exists(simhal::InstalledHalPath())) << "this prefix must start without the HAL";
    simhal::Config hal("install");
    hal.devices = {{simhal::ModuleXml(8)}, {simhal::ModuleXml(8)}};
    hal.Apply();

    app::StartOptions opts;
    opts.waitForWindow = false;
    opts.workDir = TempDir();
    app::App prismel("install", opts);
    std::string why;
    ASSERT_TRUE(prismel.Start(&why)) << why;

    // Watch the installer's window from its first appearance to its end.
    double lastSeen = 0;
    std::wstring installer;
    bool seen = app::WaitUntil([&] { return FindWindowW(nullptr, kSetupTitle) != nullptr || !prismel.Running(); },
                               30000, 2) &&
                FindWindowW(nullptr, kSetupTitle);
    ASSERT_TRUE(seen) << "no installer window";
    ASSERT_TRUE(app::WaitUntil(
        [&] {
            if (!FindWindowW(nullptr, kSetupTitle)) return true;
            if (installer.empty()) installer = InstallerProgram();
            lastSeen = app::NowMs();
            return false;
        },
        60000, 2));
    ASSERT_TRUE(prismel.WaitForWindow(60000, &why)) << why;

    EXPECT_TRUE(Exists(simhal::InstalledHalPath()));
    EXPECT_FALSE(Exists(OtherHalPath()));
    std::vector<simhal::Call> creates = CreatesOf(hal, prismel.Pid());
    ASSERT_EQ(creates.size(), 1u);
    EXPECT_EQ(creates[0].Arg("result"), "ok");
    EXPECT_EQ(creates[0].IntArg("devices"), 2);
    // The bring-up waited until the installer's window had gone.
    EXPECT_GE(creates[0].ms, lastSeen);
    EXPECT_TRUE(IsWindowVisible(prismel.Control(1531)));
    EXPECT_TRUE(IsWindowVisible(prismel.Control(1532)));

    // Run from a private folder, neither from the current directory nor
    // from beside the program; the copy and its folder are gone once the
    // start-up has ended.
    std::wstring folder = TempDir() + L"PrismelSetup-";
    EXPECT_EQ(installer.compare(0, folder.size(), folder), 0) << simhal::Narrow(installer);
    EXPECT_EQ(installer.substr(installer.find_last_of(L'\\') + 1), kSetupFile) << simhal::Narrow(installer);
    EXPECT_TRUE(SetupFoldersLeft().empty());
    EXPECT_FALSE(Exists(TempDir() + kSetupFile));
    EXPECT_FALSE(Exists(prismel.Dir() + L"\\" + kSetupFile));
    prismel.Close();

    // Second start: the library is there, nothing is written or run.
    app::App again("install-again");
    ASSERT_TRUE(again.Start(&why)) << why;
    EXPECT_TRUE(SetupFoldersLeft().empty());
    EXPECT_EQ(CreatesOf(hal, again.Pid()).size(), 1u);
    EXPECT_TRUE(IsWindowVisible(again.Control(1531)));
}

// An installer that goes on for a while after its window has gone: the
// start-up waits for it to end before it deletes the copy, and only then
// brings the HAL up.
TEST(Installer, StillRunningAfterItsWindowIsWaitedForBeforeItsCopyGoes) {
    simhal::Config hal("linger");
    hal.devices = {{simhal::ModuleXml(8)}};
    hal.Apply();
    SetEnvironmentVariableW(L"TSRSETUP_LINGER_MS", L"3000");
    app::StartOptions opts;
    opts.waitForWindow = false;
    opts.workDir = TempDir();
    app::App prismel("linger", opts);
    std::string why;
    bool started = prismel.Start(&why);
    SetEnvironmentVariableW(L"TSRSETUP_LINGER_MS", nullptr);
    ASSERT_TRUE(started) << why;

    HANDLE installer = nullptr;
    ASSERT_TRUE(app::WaitUntil(
        [&] {
            HWND w = FindWindowW(nullptr, kSetupTitle);
            DWORD pid = 0;
            if (w && GetWindowThreadProcessId(w, &pid)) installer = OpenProcess(SYNCHRONIZE, FALSE, pid);
            return installer != nullptr || !prismel.Running();
        },
        30000, 2));
    ASSERT_NE(installer, nullptr) << "no installer window";
    ASSERT_TRUE(prismel.WaitForWindow(60000, &why)) << why;
    // By the time the window shows, the installer has ended and its copy
    // is gone.
    EXPECT_EQ(WaitForSingleObject(installer, 0), WAIT_OBJECT_0) << "the installer was still running";
    CloseHandle(installer);
    EXPECT_TRUE(SetupFoldersLeft().empty());
    EXPECT_TRUE(Exists(simhal::InstalledHalPath()));
    ASSERT_EQ(CreatesOf(hal, prismel.Pid()).size(), 1u);
}

enum class PayloadEdit { Missing, Empty, NotAProgram };

// Edits the copy's resource directory in place: renames the type "EXE"
// (the payload is then missing), sets the payload's size to 0, or spoils
// the payload's program header so the installer cannot start.
void EditPayload(const std::wstring& exe, PayloadEdit edit) {
    const bool missing = edit == PayloadEdit::Missing;
    std::string bytes;
    {
        HANDLE f = CreateFileW(exe.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(f, INVALID_HANDLE_VALUE);
        bytes.resize(GetFileSize(f, nullptr));
        DWORD got = 0;
        ReadFile(f, &bytes[0], DWORD(bytes.size()), &got, nullptr);
        CloseHandle(f);
    }
    char* base = &bytes[0];
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    WORD magic = nt->OptionalHeader.Magic;
    const IMAGE_DATA_DIRECTORY* dirs =
        magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC
            ? reinterpret_cast<IMAGE_NT_HEADERS64*>(nt)->OptionalHeader.DataDirectory
            : reinterpret_cast<IMAGE_NT_HEADERS32*>(nt)->OptionalHeader.DataDirectory;
    DWORD rsrcRva = dirs[IMAGE_DIRECTORY_ENTRY_RESOURCE].VirtualAddress;
    IMAGE_SECTION_HEADER* sec = IMAGE_FIRST_SECTION(nt);
    auto fileOffset = [&](DWORD rva) {
        for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i)
            if (rva >= sec[i].VirtualAddress && rva < sec[i].VirtualAddress + sec[i].SizeOfRawData)
                return rva - sec[i].VirtualAddress + sec[i].PointerToRawData;
        return DWORD(0);
    };
    DWORD rsrcOff = fileOffset(rsrcRva);
    ASSERT_NE(rsrcOff, 0u);
    char* rsrc = base + rsrcOff;
    auto entries = [](char* dir) {
        return reinterpret_cast<IMAGE_RESOURCE_DIRECTORY_ENTRY*>(dir + sizeof(IMAGE_RESOURCE_DIRECTORY));
    };
    auto count = [](char* dir) {
        auto* d = reinterpret_cast<IMAGE_RESOURCE_DIRECTORY*>(dir);
        return d->NumberOfNamedEntries + d->NumberOfIdEntries;
    };
    char* typeDir = nullptr;
    for (int i = 0; i < count(rsrc); ++i) {
        IMAGE_RESOURCE_DIRECTORY_ENTRY& e = entries(rsrc)[i];
        if (!e.NameIsString) continue;
        auto* name = reinterpret_cast<IMAGE_RESOURCE_DIR_STRING_U*>(rsrc + e.NameOffset);
        if (name->Length == 3 && wcsncmp(name->NameString, L"EXE", 3) == 0) {
            if (missing) name->NameString[2] = L'X';
            typeDir = rsrc + e.OffsetToDirectory;
        }
    }
    ASSERT_NE(typeDir, nullptr) << "no resource type EXE";
    if (!missing) {
        char* langDir = nullptr;
        for (int i = 0; i < count(typeDir); ++i)
            if (!entries(typeDir)[i].NameIsString && entries(typeDir)[i].Id == 300)
                langDir = rsrc + entries(typeDir)[i].OffsetToDirectory;
        ASSERT_NE(langDir, nullptr);
        auto* data = reinterpret_cast<IMAGE_RESOURCE_DATA_ENTRY*>(rsrc + entries(langDir)[0].OffsetToData);
        if (edit == PayloadEdit::Empty) {
            data->Size = 0;
        } else {
            DWORD off = fileOffset(data->OffsetToData);
            ASSERT_NE(off, 0u);
            ASSERT_EQ(memcmp(base + off, "MZ", 2), 0);
            memcpy(base + off, "XX", 2);
        }
    }
    HANDLE f = CreateFileW(exe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(f, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(f);
    ASSERT_EQ(written, bytes.size());

    HMODULE m = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(m, nullptr);
    HRSRC r = FindResourceW(m, MAKEINTRESOURCEW(300), L"EXE");
    if (missing) {
        EXPECT_EQ(r, nullptr);
    } else {
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(SizeofResource(m, r) == 0, edit == PayloadEdit::Empty);
    }
    FreeLibrary(m);
}

class NoPayload : public ::testing::TestWithParam<bool> {};

// Goes on as after a failed installer start: the window gets its skin
// controls, shows the HAL as not ready, and no box appears.
TEST_P(NoPayload, GoesOnAsAfterAFailedInstallerStart) {
    simhal::Config hal("nopayload");
    hal.devices = {{simhal::ModuleXml(8)}};
    hal.Apply();
    app::App prismel("nopayload");
    EditPayload(prismel.ExePath(), GetParam() ? PayloadEdit::Empty : PayloadEdit::Missing);
    std::string why;
    ASSERT_TRUE(prismel.Start(&why)) << why;
    for (int id = 1500; id <= 1551; ++id) EXPECT_NE(prismel.Control(id), nullptr) << id;
    EXPECT_FALSE(IsWindowVisible(prismel.Control(1531)));
    EXPECT_FALSE(IsWindowVisible(prismel.Control(1523)));
    wchar_t text[16];
    GetDlgItemTextW(prismel.Window(), 1007, text, 16);
    EXPECT_STREQ(text, L"255 ");
    EXPECT_FALSE(Exists(simhal::InstalledHalPath()));
    EXPECT_TRUE(SetupFoldersLeft().empty());
    EXPECT_TRUE(prismel.Boxes().empty());
    // No HAL was registered, so none was loaded.
    EXPECT_TRUE(CreatesOf(hal, prismel.Pid()).empty());
}

INSTANTIATE_TEST_SUITE_P(Payload, NoPayload, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Empty" : "Missing"; });

// Points TMP and TEMP of this process (and so of the programs it starts)
// at a folder until Restore.
class TempFolderSetting {
public:
    explicit TempFolderSetting(const std::wstring& dir) {
        saved_[0] = Get(L"TMP", &had_[0]);
        saved_[1] = Get(L"TEMP", &had_[1]);
        SetEnvironmentVariableW(L"TMP", dir.c_str());
        SetEnvironmentVariableW(L"TEMP", dir.c_str());
    }
    ~TempFolderSetting() { Restore(); }
    void Restore() {
        if (restored_) return;
        SetEnvironmentVariableW(L"TMP", had_[0] ? saved_[0].c_str() : nullptr);
        SetEnvironmentVariableW(L"TEMP", had_[1] ? saved_[1].c_str() : nullptr);
        restored_ = true;
    }

private:
    static std::wstring Get(const wchar_t* name, bool* had) {
        wchar_t v[32768] = {};
        *had = GetEnvironmentVariableW(name, v, 32768) != 0;
        return v;
    }
    std::wstring saved_[2];
    bool had_[2] = {};
    bool restored_ = false;
};

// The start-up after an installer step that installed nothing: the window
// shows with the HAL not ready, no box, and no installer copy or folder is
// left anywhere.
void ExpectStartedWithoutHalAndNothingLeft(app::App& prismel) {
    std::string why;
    HWND main = nullptr;
    ASSERT_TRUE(app::WaitUntil(
        [&] {
            main = app::FindProcessWindow(prismel.Pid(), L"MORVEX");
            return (main && IsWindowVisible(main)) || !prismel.Boxes().empty() || !prismel.Running();
        },
        60000))
        << "no window";
    std::vector<app::Box> boxes = prismel.Boxes();
    EXPECT_TRUE(boxes.empty()) << simhal::Narrow(boxes.empty() ? L"" : boxes[0].text);
    for (const app::Box& box : boxes) app::App::CloseBox(box);
    ASSERT_TRUE(prismel.WaitForWindow(60000, &why)) << why;
    EXPECT_FALSE(IsWindowVisible(prismel.Control(1531)));
    EXPECT_FALSE(Exists(simhal::InstalledHalPath()));
    EXPECT_TRUE(SetupFoldersLeft().empty());
    EXPECT_TRUE(SetupFoldersIn(prismel.Dir()).empty());
    EXPECT_FALSE(Exists(prismel.Dir() + L"\\" + kSetupFile));
}

struct Unfinished {
    const char* name;
    bool installerRuns;  // false: the installer cannot even start
};
void PrintTo(const Unfinished& u, std::ostream* os) { *os << u.name; }

class UnfinishedInstall : public ::testing::TestWithParam<Unfinished> {};

// An install that does not complete leaves no installer copy behind, so
// starts that keep failing do not pile copies up.
TEST_P(UnfinishedInstall, LeavesNoInstallerCopy) {
    simhal::Config hal("unfinished");
    hal.devices = {{simhal::ModuleXml(8)}};
    hal.Apply();
    app::StartOptions opts;
    opts.waitForWindow = false;
    app::App prismel("unfinished", opts);
    if (GetParam().installerRuns) {
        // A file where the installer makes its folder: its install fails.
        HANDLE block = CreateFileW(L"C:\\Program Files\\Tessra", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        ASSERT_NE(block, INVALID_HANDLE_VALUE) << GetLastError();
        CloseHandle(block);
    } else {
        EditPayload(prismel.ExePath(), PayloadEdit::NotAProgram);
    }
    std::string why;
    ASSERT_TRUE(prismel.Start(&why)) << why;
    if (GetParam().installerRuns) {
        app::WaitUntil(
            [&] {
                HWND main = app::FindProcessWindow(prismel.Pid(), L"MORVEX");
                return FindWindowW(nullptr, kSetupTitle) || (main && IsWindowVisible(main)) || !prismel.Running();
            },
            30000, 2);
        EXPECT_TRUE(FindWindowW(nullptr, kSetupTitle)) << "no installer window";
    }
    ExpectStartedWithoutHalAndNothingLeft(prismel);
    EXPECT_TRUE(CreatesOf(hal, prismel.Pid()).empty());
}

INSTANTIATE_TEST_SUITE_P(Installs, UnfinishedInstall,
                         ::testing::Values(Unfinished{"InstallFails", true}, Unfinished{"StartFails", false}),
                         [](const ::testing::TestParamInfo<Unfinished>& p) { return std::string(p.param.name); });

struct TempCase {
    const char* name;
    // The TMP and TEMP value, made under `base` (the program's folder).
    std::wstring (*make)(const std::wstring& base);
};
void PrintTo(const TempCase& c, std::ostream* os) { *os << c.name; }

const TempCase kTempCases[] = {
    // GetTempPathW fails (error 206 under Wine).
    {"TooLong", [](const std::wstring& base) { return base + L"\\" + std::wstring(300, L'x'); }},
    // GetTempPathW answers it; no folder can be made in it.
    {"Missing", [](const std::wstring& base) { return base + L"\\no-such-folder"; }},
    // There, but the installer's path would not fit in MAX_PATH.
    {"NoRoomForTheFile",
     [](const std::wstring& base) {
         std::wstring dir = base;
         while (dir.size() < 230) {
             dir += L"\\" + std::wstring(std::min<size_t>(60, 235 - dir.size()), L'd');
             CreateDirectoryW(dir.c_str(), nullptr);
         }
         return dir;
     }},
};

class NoTempFolder : public ::testing::TestWithParam<TempCase> {};

// Without a usable temporary folder nothing is written (neither into the
// current directory nor into any existing folder) and the start-up goes
// on as after a failed installer start.
TEST_P(NoTempFolder, NothingIsWrittenAndStartUpGoesOn) {
    simhal::Config hal("notemp");
    hal.devices = {{simhal::ModuleXml(8)}};
    hal.Apply();
    app::StartOptions opts;
    opts.waitForWindow = false;
    app::App prismel("notemp", opts);
    std::wstring temp = GetParam().make(prismel.Dir());
    TempFolderSetting setting(temp);
    std::string why;
    bool started = prismel.Start(&why);
    setting.Restore();
    ASSERT_TRUE(started) << why;
    ExpectStartedWithoutHalAndNothingLeft(prismel);
    EXPECT_TRUE(SetupFoldersIn(temp).empty());
    EXPECT_TRUE(CreatesOf(hal, prismel.Pid()).empty());
}

INSTANTIATE_TEST_SUITE_P(TempFolders, NoTempFolder, ::testing::ValuesIn(kTempCases),
                         [](const ::testing::TestParamInfo<TempCase>& p) { return std::string(p.param.name); });

}  // namespace
