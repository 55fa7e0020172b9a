// The control thread over kavro-sim's pty, in real time: how long the connection takes,
// how soon a scan brings its first reading, and how a short scan's wall time compares
// with the time the apparatus itself needs for it.
#include "SimProcess.h"
#include "control/Codes.h"
#include "control/TRS.h"
#include "control/WindowProcs.h"
#include "link/SerialBackend.h"

#include <benchmark/benchmark.h>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace kavro;

using bench::SimProcess;

class QuietProcs final : public WindowProcs {
public:
    void refreshStatus(TRS&) override {}
    void refreshEnablement(TRS&) override {}
    void refreshScanState(TRS&) override {}
    void rebuildLiveRecord(TRS& trs) override { trs.rebuildLiveRecord(); }
    void showLiveEntry(TRS&) override {}
    void showStoredSettings(TRS&) override {}
    void showSettingChange(TRS&) override {}
    void appendResultRow(TRS&) override {}
    void abortScalarWait(TRS&) override {}
    void showRemaining(TRS&) override {}
    void showIdleEstimate(TRS&) override {}
    void showHvSetting(TRS&) override {}
    void redisplayLiveRecord(TRS&) override {}
    void showInitializing(TRS&) override {}
    void showCorrecting(TRS&) override {}
    void releaseMoveButton(TRS&) override {}
    void lockRecordSettings(TRS&) override {}
    void mergeRequests(TRS& trs) override { trs.mergeWindowRequests(); }
};

bool quiet(const TRS& trs) {
    return !trs.workPending() && !trs.runActive;
}

template <class Done> bool runUntil(TRS& trs, Clock& clock, Millis limit, Done done) {
    const Millis start = clock.now();
    while (!done()) {
        if (clock.now() - start > limit)
            return false;
        trs.runPass();
    }
    return true;
}

// A region just above the arm's position, so the approach is short.
constexpr std::int32_t regionSteps = 20; // positions at 0.05 degree
constexpr std::int32_t dwellTenths = 2;  // 0.2 s per reading
constexpr Millis msPerPosition = 20;     // the arm's travel, as the estimate counts it

void BM_ControlThreadOverKavroSim(benchmark::State& state) {
    SimProcess sim;
    if (!sim.path()) {
        state.SkipWithError("kavro-sim did not start (build it, or check " KAVRO_SIM ")");
        return;
    }
    const auto dir = std::filesystem::temp_directory_path() / "kavro-bench-control";
    std::filesystem::create_directories(dir);
    SystemClock clock;
    D2XXUnit unit(std::make_unique<SerialBackend>(SerialBackend::forPort(*sim.path())));
    QuietProcs procs;
    TRS trs(clock, unit, (dir / "rtg.ini").string(), (dir / "safety.rtg").string(), procs);

    double connectMs = 0, firstReadingMs = 0, ratio = 0;
    for (auto _ : state) {
        trs.beginRun();
        const Millis begin = clock.now();
        if (!runUntil(trs, clock, 20000, [&] { return trs.online && quiet(trs); })) {
            state.SkipWithError("kavro-sim did not answer the hello on its pty");
            return;
        }
        connectMs = double(clock.now() - begin);

        trs.dwellParam = dwellTenths;
        trs.postRequest(code::Dwell);
        trs.postRequest(code::HvOn);
        // the arm reports its position only when it runs: a move to where it stands
        trs.moveTargetParam = trs.settingsImage.lastPosition;
        trs.postRequest(code::Move);
        runUntil(trs, clock, 60000, [&] { return trs.scanState == ScanState::Idle && quiet(trs); });
        const std::int32_t start = trs.armPosition + 1;
        {
            auto guard = trs.liveRecord->lock();
            trs.liveRecord->addRoi(std::int16_t(start), std::int16_t(start + regionSteps));
        }
        trs.storeRoisInImage();
        trs.requestRebuild();
        runUntil(trs, clock, 5000, [&] { return quiet(trs); });

        const Millis scanStart = clock.now();
        trs.postRequest(code::StartScan);
        runUntil(trs, clock, 20000, [&] { return trs.liveModified(); });
        firstReadingMs = double(clock.now() - scanStart);
        runUntil(trs, clock, 60000, [&] {
            return trs.scanState == ScanState::Idle && !trs.requests.contains(code::StartScan) &&
                   quiet(trs);
        });
        const double wallMs = double(clock.now() - scanStart);
        // one position of approach with its reading, then the counted steps and the travel
        const double apparatusMs = 2.0 * msPerPosition + (regionSteps + 1) * dwellTenths * 100.0 +
                                   regionSteps * msPerPosition;
        ratio = wallMs / apparatusMs;
        trs.endOfThread();
    }
    state.counters["connect_ms"] = connectMs;
    state.counters["first_reading_ms"] = firstReadingMs;
    state.counters["scan_wall_to_apparatus"] = ratio;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ControlThreadOverKavroSim)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
