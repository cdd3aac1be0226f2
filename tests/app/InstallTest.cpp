// Start-up without the lighting HAL: the carried installer is written out,
// run and waited for. Every case runs in a Wine prefix of its own that has
// no HAL (private-prefix-run.sh), so installing it touches no other test.
// The screen is not compared here: the session prefix's desktop may lie over
// this prefix's one.
#include <gtest/gtest.h>

#include <shlwapi.h>

#include <string>
#include <vector>

#include "HalLibraryPath.h"
#include "support/AppHarness.h"
#include "support/SimHal.h"

namespace {

const wchar_t kSetupTitle[] = L"Tessra_DRAM_RGB_AIO Setup";
const wchar_t kSetupFile[] = L"TsrSetupAIO10010_201110.exe";

std::wstring Wide(const char* s) {
    wchar_t w[MAX_PATH] = {};
    MultiByteToWideChar(CP_ACP, 0, s, -1, w, MAX_PATH);
    return w;
}

bool Exists(const std::wstring& path) { return PathFileExistsW(path.c_str()) != FALSE; }

std::wstring TempDir() {
    wchar_t t[MAX_PATH];
    GetTempPathW(MAX_PATH, t);
    return t;
}

// Installer copies written into private folders under %TEMP%.
std::vector<std::wstring> WrittenInstallers() {
    std::vector<std::wstring> out;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((TempDir() + L"PrismelSetup-*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return out;
    do {
        std::wstring file = TempDir() + fd.cFileName + L"\\" + kSetupFile;
        if (Exists(file)) out.push_back(file);
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    return out;
}

// The library path the desktop program of this build tests: the x86 one
// only for a 32-bit program on 64-bit Windows.
std::wstring ExpectedHalPath() {
#ifdef _WIN64
    return Wide(kHalPathX64);
#else
    return Wide(IsWow64() ? kHalPathX86 : kHalPathX64);
#endif
}

std::wstring OtherHalPath() {
    return ExpectedHalPath() == Wide(kHalPathX86) ? Wide(kHalPathX64) : Wide(kHalPathX86);
}

std::vector<simhal::Call> CreatesOf(const simhal::Config& hal, DWORD pid) {
    std::vector<simhal::Call> out;
    for (const simhal::Call& c : simhal::Only(hal.Calls(), "Create"))
        if (c.pid == pid) out.push_back(c);
    return out;
}

TEST(Installer, RunsOnceWhenTheLibraryIsMissingAndTheHalComesUpAfterItsWindow) {
    ASSERT_FALSE(Exists(ExpectedHalPath())) << "this prefix must start without the HAL";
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
    bool seen = app::WaitUntil([&] { return FindWindowW(nullptr, kSetupTitle) != nullptr || !prismel.Running(); },
                               30000, 2) &&
                FindWindowW(nullptr, kSetupTitle);
    ASSERT_TRUE(seen) << "no installer window";
    ASSERT_TRUE(app::WaitUntil(
        [&] {
            if (!FindWindowW(nullptr, kSetupTitle)) return true;
            lastSeen = app::NowMs();
            return false;
        },
        60000, 2));
    ASSERT_TRUE(prismel.WaitForWindow(60000, &why)) << why;

    EXPECT_TRUE(Exists(ExpectedHalPath()));
    EXPECT_FALSE(Exists(OtherHalPath()));
    std::vector<simhal::Call> creates = CreatesOf(hal, prismel.Pid());
    ASSERT_EQ(creates.size(), 1u);
    EXPECT_EQ(creates[0].Arg("result"), "ok");
    EXPECT_EQ(creates[0].IntArg("devices"), 2);
    // The bring-up waited until the installer's window had gone.
    EXPECT_GE(creates[0].ms, lastSeen);
    EXPECT_TRUE(IsWindowVisible(prismel.Control(1531)));
    EXPECT_TRUE(IsWindowVisible(prismel.Control(1532)));

    // Written into a private folder, neither into the current directory nor
    // beside the program.
    EXPECT_EQ(WrittenInstallers().size(), 1u);
    EXPECT_FALSE(Exists(TempDir() + kSetupFile));
    EXPECT_FALSE(Exists(prismel.Dir() + L"\\" + kSetupFile));
    prismel.Close();

    // Second start: the library is there, nothing is written or run.
    app::App again("install-again");
    ASSERT_TRUE(again.Start(&why)) << why;
    EXPECT_EQ(WrittenInstallers().size(), 1u);
    EXPECT_EQ(CreatesOf(hal, again.Pid()).size(), 1u);
    EXPECT_TRUE(IsWindowVisible(again.Control(1531)));
}

// Edits the copy's resource directory in place: renames the type "EXE"
// (the payload is then missing) or sets the payload's size to 0.
void StripPayload(const std::wstring& exe, bool empty) {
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
    DWORD rsrcOff = 0;
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i)
        if (rsrcRva >= sec[i].VirtualAddress && rsrcRva < sec[i].VirtualAddress + sec[i].SizeOfRawData)
            rsrcOff = rsrcRva - sec[i].VirtualAddress + sec[i].PointerToRawData;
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
            if (!empty) name->NameString[2] = L'X';
            typeDir = rsrc + e.OffsetToDirectory;
        }
    }
    ASSERT_NE(typeDir, nullptr) << "no resource type EXE";
    if (empty) {
        char* langDir = nullptr;
        for (int i = 0; i < count(typeDir); ++i)
            if (!entries(typeDir)[i].NameIsString && entries(typeDir)[i].Id == 300)
                langDir = rsrc + entries(typeDir)[i].OffsetToDirectory;
        ASSERT_NE(langDir, nullptr);
        auto* data = reinterpret_cast<IMAGE_RESOURCE_DATA_ENTRY*>(rsrc + entries(langDir)[0].OffsetToData);
        data->Size = 0;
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
    if (empty) {
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(SizeofResource(m, r), 0u);
    } else {
        EXPECT_EQ(r, nullptr);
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
    StripPayload(prismel.ExePath(), GetParam());
    std::string why;
    ASSERT_TRUE(prismel.Start(&why)) << why;
    for (int id = 1500; id <= 1551; ++id) EXPECT_NE(prismel.Control(id), nullptr) << id;
    EXPECT_FALSE(IsWindowVisible(prismel.Control(1531)));
    EXPECT_FALSE(IsWindowVisible(prismel.Control(1523)));
    wchar_t text[16];
    GetDlgItemTextW(prismel.Window(), 1007, text, 16);
    EXPECT_STREQ(text, L"255 ");
    EXPECT_FALSE(Exists(ExpectedHalPath()));
    EXPECT_TRUE(WrittenInstallers().empty());
    EXPECT_TRUE(prismel.Boxes().empty());
    // No HAL was registered, so none was loaded.
    EXPECT_TRUE(CreatesOf(hal, prismel.Pid()).empty());
}

INSTANTIATE_TEST_SUITE_P(Payload, NoPayload, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Empty" : "Missing"; });

// The installer file cannot be written: the file error is shown in the
// standard box, and the start-up goes on once it is closed.
TEST(Installer, UnwritableInstallerFileIsReportedAndStartUpGoesOn) {
    simhal::Config hal("unwritable");
    hal.devices = {{simhal::ModuleXml(8)}};
    hal.Apply();
    app::StartOptions opts;
    opts.waitForWindow = false;
    app::App prismel("unwritable", opts);
    // A temporary folder that does not exist: no private folder can be made.
    wchar_t oldTmp[MAX_PATH] = {}, oldTemp[MAX_PATH] = {};
    GetEnvironmentVariableW(L"TMP", oldTmp, MAX_PATH);
    GetEnvironmentVariableW(L"TEMP", oldTemp, MAX_PATH);
    std::wstring missing = prismel.Dir() + L"\\no-such-folder";
    SetEnvironmentVariableW(L"TMP", missing.c_str());
    SetEnvironmentVariableW(L"TEMP", missing.c_str());
    std::string why;
    bool started = prismel.Start(&why);
    SetEnvironmentVariableW(L"TMP", oldTmp[0] ? oldTmp : nullptr);
    SetEnvironmentVariableW(L"TEMP", oldTemp[0] ? oldTemp : nullptr);
    ASSERT_TRUE(started) << why;

    std::vector<app::Box> boxes;
    ASSERT_TRUE(app::WaitUntil([&] { return !(boxes = prismel.Boxes()).empty(); }, 30000));
    EXPECT_FALSE(boxes[0].text.empty());
    HWND main = app::FindProcessWindow(prismel.Pid(), L"MORVEX");
    EXPECT_FALSE(main && IsWindowVisible(main)) << "the window shows only after the start-up";
    app::App::CloseBox(boxes[0]);
    ASSERT_TRUE(prismel.WaitForWindow(30000, &why)) << why;
    EXPECT_NE(prismel.Control(1500), nullptr);
    EXPECT_FALSE(IsWindowVisible(prismel.Control(1531)));
    EXPECT_FALSE(Exists(ExpectedHalPath()));
}

}  // namespace
