// Measures the desktop program's start-up: from its process start to its
// visible main window, on the simulated HAL with two 8-LED modules.
//
//   StartupBench present    the HAL is installed (the session's prefix)
//   StartupBench installer  the HAL is missing before every start, so the
//                           carried installer runs each time; only in a
//                           prefix of its own (bench/startup.sh), as it
//                           removes the HAL
//
// Each figure stands beside the waits the program makes by design: 100 ms
// after starting the background program, and on the installer path the
// 2000 ms pause after the installer's start and the installer's own time
// (its window's lifetime as seen from here). "added" is what remains.
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "HalLibraryPath.h"
#include "support/AppHarness.h"
#include "support/SimHal.h"

namespace {

const wchar_t kSetupTitle[] = L"Tessra_DRAM_RGB_AIO Setup";
const double kServicePauseMs = 100;
const double kSetupPauseMs = 2000;

struct Stats {
    double min = 0, median = 0, max = 0;
};

Stats Summarise(std::vector<double> v) {
    Stats s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    s.min = v.front();
    s.median = v[v.size() / 2];
    s.max = v.back();
    return s;
}

void Print(const char* what, const std::vector<double>& v) {
    Stats s = Summarise(v);
    printf("  %-52s n=%2zu  min %7.1f  median %7.1f  max %7.1f ms\n", what, v.size(), s.min, s.median, s.max);
}

struct Run {
    double created = 0;   // process start to the main window's creation (hidden)
    double visible = 0;   // process start to visible main window
    double bringUp = 0;   // process start to the HAL's creation
    double setupSeen = 0; // process start to the installer's window
    double setupOpen = 0; // lifetime of the installer's window
    bool ok = false;
};

double FirstCreate(const simhal::Config& hal, DWORD pid) {
    for (const simhal::Call& c : simhal::Only(hal.Calls(), "Create"))
        if (c.pid == pid) return c.ms;
    return 0;
}

void RemoveHal() {
    wchar_t path[MAX_PATH] = {};
    MultiByteToWideChar(CP_ACP, 0, HalLibraryPath(), -1, path, MAX_PATH);
    DeleteFileW(path);
    RegDeleteTreeW(HKEY_CLASSES_ROOT, L"CLSID\\{5E3A91C2-7D44-4B18-A6F0-2C9B81D4E317}");
}

Run StartOnce(const simhal::Config& hal, bool installer, int i) {
    Run r;
    if (installer) RemoveHal();
    app::StartOptions opts;
    opts.waitForWindow = false;
    app::App prismel("bench" + std::to_string(i), opts);
    double start = app::NowMs();
    if (!prismel.Start()) return r;
    double seen = 0, gone = 0, made = 0;
    bool shown = app::WaitUntil(
        [&] {
            if (installer) {
                bool open = FindWindowW(nullptr, kSetupTitle) != nullptr;
                if (open && !seen) seen = app::NowMs();
                if (!open && seen && !gone) gone = app::NowMs();
            }
            HWND w = app::FindProcessWindow(prismel.Pid(), L"MORVEX");
            if (w && !made) made = app::NowMs();
            return (w && IsWindowVisible(w)) || !prismel.Running();
        },
        120000, 1);
    double visible = app::NowMs();
    if (!shown || !prismel.Running()) return r;
    r.visible = visible - start;
    r.created = made - start;
    double created = FirstCreate(hal, prismel.Pid());
    r.bringUp = created ? created - start : 0;
    if (installer) {
        if (!seen || !gone) return r;
        r.setupSeen = seen - start;
        r.setupOpen = gone - seen;
    }
    r.ok = true;
    prismel.Close();
    return r;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    bool installer = argc > 1 && wcscmp(argv[1], L"installer") == 0;
    int runs = installer ? 8 : 20;
    simhal::Config hal("startup-bench");
    hal.devices = {{simhal::ModuleXml(8)}, {simhal::ModuleXml(8)}};
    hal.Apply();

    std::vector<Run> all;
    for (int i = 0; i < runs + 1; ++i) {
        Run r = StartOnce(hal, installer, i);
        if (!r.ok) {
            fprintf(stderr, "bench: start %d failed\n", i);
            return 1;
        }
        if (i > 0) all.push_back(r);  // the first start warms the caches
    }
    auto column = [&](double Run::*field) {
        std::vector<double> v;
        for (const Run& r : all) v.push_back(r.*field);
        return v;
    };
    std::vector<double> visible = column(&Run::visible), bringUp = column(&Run::bringUp),
                        created = column(&Run::created), added;
    if (!installer) {
        printf("Start-up with the HAL installed (%zu starts)\n", all.size());
        Print("process start -> main window created (hidden)", created);
        Print("process start -> HAL created", bringUp);
        Print("process start -> main window visible", visible);
        printf("  %-52s %7.1f ms\n", "of which the pause after the background start", kServicePauseMs);
        for (const Run& r : all) added.push_back(r.visible - kServicePauseMs);
        Print("added by the program", added);
    } else {
        printf("Start-up through the installer (%zu starts)\n", all.size());
        std::vector<double> seen = column(&Run::setupSeen), open = column(&Run::setupOpen);
        Print("process start -> main window created (hidden)", created);
        Print("process start -> installer window seen", seen);
        Print("installer window open (the installer's own time)", open);
        Print("process start -> HAL created", bringUp);
        Print("process start -> main window visible", visible);
        printf("  %-52s %7.1f ms\n", "pause after the installer's start", kSetupPauseMs);
        printf("  %-52s %7.1f ms\n", "pause after the background start", kServicePauseMs);
        // The pause and the installer run at the same time, both from about
        // when its window shows: the longer of the two counts.
        for (const Run& r : all)
            added.push_back(r.visible - std::max(kSetupPauseMs, r.setupOpen) - kServicePauseMs);
        Print("added by the program", added);
    }
    return 0;
}
