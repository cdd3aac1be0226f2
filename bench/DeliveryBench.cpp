// Measures the desktop program's effect delivery on the simulated HAL and
// prints each figure beside the floor its own waits set: Apply with SYNC on
// sleeps 50 + 250 ms, with SYNC off 50 + 50 + 250 ms. Apply runs in the real
// main window inside this program, with "Prismel Service.exe" running; the
// start-up replay is timed in copies of the real Prismel.exe, from process
// start to the record on a test mailslot reader or to the first SetEffect.
#include "DeliveryFiles.h"
#include "SelectionState.h"
#include "ServiceHarness.h"
#include "SlotReader.h"
#include "WindowSession.h"
#include "support/AppHarness.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "BenchStats.h"

namespace {

using simhal::Config;
using simhal::Device;

void Print(const char* what, const Stats& s, double floor) {
    printf("%-58s n=%3zu  min %7.1f  median %7.1f  mean %7.1f  p95 %7.1f  max %7.1f ms", what, s.n, s.min, s.median,
           s.mean, s.p95, s.max);
    if (floor > 0)
        printf("  | floor %5.0f ms  median/floor %.2f  max/floor %.2f", floor, s.median / floor, s.max / floor);
    printf("\n");
}

void RemoveIniFiles() {
    for (const wchar_t* name : dlv::kIniNames) DeleteFileW(dlv::JoinPath(dlv::ThisExeDir(), name).c_str());
}

// Apply in the window, n times, with SYNC on or off; the background program
// runs throughout. Each Apply waits for the mailslot first, so none lands in
// the background program's gap between two messages.
bool TimeApply(bool sync, int n, std::vector<double>* out) {
    dlv::WindowSession ui;
    bool ok = true;
    ui.Run([&](dlv::WindowSession& s) {
        ok = s.Call([&] {
            g_nEffect = 1;
            s.Dlg().m_btnSync.SetBitmaps(sync ? 199 : 198, sync ? 199 : 198, 0);
            s.Dlg().m_btnModuleCheck[0].SetBitmaps(204, 204, 0);
            s.Dlg().m_btnModuleCheck[1].SetBitmaps(204, 204, 0);
        });
        for (int i = 0; ok && i < n; ++i) {
            if (!svc::WaitForMailslot(5000)) ok = false;
            s.Call([&] { g_clrDevice[8] = 0x010101u * unsigned(i % 200 + 1); });
            double t0 = svc::NowMs();
            if (!ok || !s.Apply(10000) || !s.Call([] {})) ok = false;
            out->push_back(svc::NowMs() - t0);
            // Let the background program take the message.
            svc::WaitForMailslotGone(1000);
        }
    });
    return ok;
}

// Starts copies of the program n times with the given effect.ini and times
// the first thing its replay sends.
bool TimeReplay(const std::string& effectIni, bool listen, int n, std::vector<double>* out) {
    for (int i = 0; i < n; ++i) {
        Config hal("bench-replay");
        hal.devices = std::vector<Device>(2, Device{simhal::ModuleXml(8)});
        hal.Apply();
        SlotReader reader;
        if (listen && !reader.Open()) return false;
        app::App prismel("bench-replay");
        prismel.WriteFile(L"effect.ini", effectIni);
        double t0 = app::NowMs();
        if (!prismel.Start()) return false;
        double first = 0;
        if (listen) {
            if (!reader.WaitForMessages(1, 5000)) return false;
            first = reader.Messages()[0].ms;
        } else {
            auto set = simhal::Only(hal.Calls(), "SetEffect");
            if (set.empty()) return false;
            first = set[0].ms;
        }
        out->push_back(first - t0);
        prismel.Close();
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // --quick: a short pass to check the benchmark itself.
    const bool quick = argc > 1 && strcmp(argv[1], "--quick") == 0;
    const int kApplies = quick ? 3 : 20;
    const int kStarts = quick ? 2 : 10;
    setvbuf(stdout, nullptr, _IONBF, 0);

    RemoveIniFiles();
    Config cfg("bench-apply");
    cfg.devices = std::vector<Device>(2, Device{simhal::ModuleXml(8)});
    cfg.Apply();
    svc::Service service;
    std::string why;
    if (!service.Start(&why)) return fprintf(stderr, "bench: %s\n", why.c_str()), 1;
    printf("Prismel effect delivery on the simulated HAL, 2 modules of 8 LEDs, background program running\n");

    std::vector<double> on, off;
    if (!TimeApply(true, kApplies, &on)) return fprintf(stderr, "bench: Apply with SYNC on failed\n"), 1;
    Print("Apply, SYNC on (record to the background program)", Summarise(on), 300);
    if (!TimeApply(false, kApplies, &off)) return fprintf(stderr, "bench: Apply with SYNC off failed\n"), 1;
    Print("Apply, SYNC off (stop record, two modules directly)", Summarise(off), 350);
    service.Stop();
    RemoveIniFiles();

    unsigned nine[9] = {1, 2, 3, 4, 5, 6, 7, 8, 0x0000FF};
    std::string text = "[effect]\r\n";
    for (const auto& kv : dlv::ChoiceKeys(1, 1, 1, nine)) text += kv.first + "=" + kv.second + "\r\n";
    std::vector<double> record, direct;
    if (!TimeReplay(text, true, kStarts, &record)) return fprintf(stderr, "bench: replay with a reader failed\n"), 1;
    Print("start-up replay: process start -> record on the mailslot", Summarise(record), 0);
    if (!TimeReplay(text, false, kStarts, &direct)) return fprintf(stderr, "bench: replay without a reader failed\n"), 1;
    Print("start-up replay: process start -> first SetEffect (no reader)", Summarise(direct), 0);
    return 0;
}
