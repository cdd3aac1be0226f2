// The desktop program starts its background program, elevated and hidden,
// from its own folder, unless one already runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/AppHarness.h"
#include "support/SimHal.h"

namespace {

std::vector<DWORD> ServicesIn(const app::App& a) {
    std::vector<DWORD> out;
    for (DWORD pid : app::ProcessesIn(a.Dir()))
        if (pid != a.Pid()) out.push_back(pid);
    return out;
}

TEST(ServiceStart, StartedOnceBesideTheProgramAndNotAgainWhileItRuns) {
    simhal::Config hal("service");
    hal.devices = {{simhal::ModuleXml(8)}};
    hal.Apply();
    app::StartOptions opts;
    opts.withService = true;
    app::App prismel("service", opts);
    std::string why;
    ASSERT_TRUE(prismel.Start(&why)) << why;
    // Started before the window showed (with the 100 ms pause after it).
    std::vector<DWORD> services;
    ASSERT_TRUE(app::WaitUntil([&] { return !(services = ServicesIn(prismel)).empty(); }, 10000));
    EXPECT_EQ(services.size(), 1u);
    EXPECT_EQ(app::FindProcessWindow(services[0], L"MORVEX"), nullptr);
    prismel.Kill();  // ends the service too: restart with one of our own

    // One already runs from this folder: the next start leaves it alone.
    app::App second("service-running", opts);
    STARTUPINFOW si = {sizeof si};
    PROCESS_INFORMATION pi = {};
    std::wstring svc = second.Dir() + L"\\Prismel Service.exe";
    std::wstring cmd = L"\"" + svc + L"\"";
    ASSERT_TRUE(CreateProcessW(svc.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, second.Dir().c_str(), &si,
                               &pi));
    CloseHandle(pi.hThread);
    ASSERT_TRUE(second.Start(&why)) << why;
    second.Sync();
    EXPECT_EQ(ServicesIn(second), std::vector<DWORD>{pi.dwProcessId});
    CloseHandle(pi.hProcess);
}

// Also when the HAL is not ready the background program is started.
TEST(ServiceStart, StartedAlsoWithoutAReadyHal) {
    simhal::Config hal("service-nohal");
    hal.createFails = true;
    hal.Apply();
    app::StartOptions opts;
    opts.withService = true;
    app::App prismel("service-nohal", opts);
    std::string why;
    ASSERT_TRUE(prismel.Start(&why)) << why;
    EXPECT_TRUE(app::WaitUntil([&] { return ServicesIn(prismel).size() == 1; }, 10000));
}

struct Decoy {
    const char* name;
    bool onPath;  // else in the program's current directory
};
void PrintTo(const Decoy& d, std::ostream* os) { *os << d.name; }

class ServiceDecoy : public ::testing::TestWithParam<Decoy> {};

// Started by its full path: with none beside the program, a program of that
// name where a search by name would find it is not started.
TEST_P(ServiceDecoy, NoneBesideTheProgramStartsNothing) {
    simhal::Config hal("service-decoy");
    hal.devices = {{simhal::ModuleXml(8)}};
    hal.Apply();
    // Processes from it would outlive the program's folder: ended here.
    const std::wstring decoyDir = hal.Dir() + L"\\decoy";
    struct EndDecoys {
        std::wstring dir;
        ~EndDecoys() { app::EndProcessesIn(dir); }
    } endDecoys{decoyDir};
    ASSERT_TRUE(CreateDirectoryW(decoyDir.c_str(), nullptr));
    ASSERT_TRUE(CopyFileW(app::BuiltServicePath().c_str(), (decoyDir + L"\\Prismel Service.exe").c_str(), FALSE));
    app::StartOptions opts;
    if (!GetParam().onPath) opts.workDir = decoyDir;
    app::App prismel("service-decoy", opts);

    wchar_t oldPath[32768] = {};
    GetEnvironmentVariableW(L"PATH", oldPath, 32768);
    if (GetParam().onPath) SetEnvironmentVariableW(L"PATH", (decoyDir + L";" + oldPath).c_str());
    std::string why;
    bool started = prismel.Start(&why);
    SetEnvironmentVariableW(L"PATH", oldPath);
    ASSERT_TRUE(started) << why;
    // The start was tried before the window showed.
    ASSERT_TRUE(prismel.Sync());
    EXPECT_TRUE(app::ProcessesIn(decoyDir).empty());
    EXPECT_TRUE(ServicesIn(prismel).empty());
}

INSTANTIATE_TEST_SUITE_P(Decoys, ServiceDecoy,
                         ::testing::Values(Decoy{"OnPath", true}, Decoy{"InCurrentDirectory", false}),
                         [](const ::testing::TestParamInfo<Decoy>& p) { return std::string(p.param.name); });

}  // namespace
