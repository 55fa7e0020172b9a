// The control thread in real time: how long the connection takes, how soon a scan brings
// its first reading, and how a short scan's wall time splits into the apparatus's own time
// and the program's. The program's time is summed over the commands it writes in answer
// to the apparatus: from the arrival of the last byte read to the command written (see
// TimedLine.h); the apparatus's time is the rest of the wall time. Measured once against
// the simulator built in (no serial layer between) and once against kavro-sim on its pty.
#include "SimProcess.h"
#include "TimedLine.h"
#include "control/Codes.h"
#include "control/QuietWindowProcs.h"
#include "control/TRS.h"
#include "device/SimBackend.h"
#include "link/SerialBackend.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace kavro;

using bench::SimProcess;
using bench::TimedLine;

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

double millis(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Connects, then scans one short region, reporting the figures as counters.
void measureScan(benchmark::State& state, std::unique_ptr<LinkBackend> backend) {
    const auto dir = std::filesystem::temp_directory_path() / "kavro-bench-control";
    std::filesystem::create_directories(dir);
    SystemClock clock;
    auto timed = std::make_unique<TimedLine>(std::move(backend));
    TimedLine& line = *timed;
    D2XXUnit unit(std::move(timed));
    QuietWindowProcs procs;
    TRS trs(clock, unit, (dir / "rtg.ini").string(), (dir / "safety.rtg").string(), procs);
    OperatorPort port(trs);

    double connectMs = 0, firstReadingMs = 0, wallMs = 0, programMs = 0;
    std::int64_t reactions = 0;
    for (auto _ : state) {
        trs.beginRun();
        const Millis begin = clock.now();
        if (!runUntil(trs, clock, 20000, [&] { return trs.online && quiet(trs); })) {
            state.SkipWithError("the apparatus did not answer the hello");
            return;
        }
        connectMs = double(clock.now() - begin);

        port.postDwell(dwellTenths);
        port.postHvSwitch(true);
        // the arm reports its position only when it runs: a move to where it stands
        port.postMove(trs.settingsImage.lastPosition);
        runUntil(trs, clock, 60000, [&] { return trs.scanState == ScanState::Idle && quiet(trs); });
        const std::int32_t start = trs.armPosition + 1;
        {
            auto guard = trs.liveRecord->lock();
            trs.liveRecord->addRoi(std::int16_t(start), std::int16_t(start + regionSteps));
        }
        port.storeRoisInImage();
        port.requestRebuild();
        runUntil(trs, clock, 5000, [&] { return quiet(trs); });

        const auto scanStart = std::chrono::steady_clock::now();
        line.restart();
        port.postStartScan();
        runUntil(trs, clock, 20000, [&] { return trs.liveModified(); });
        firstReadingMs = millis(std::chrono::steady_clock::now() - scanStart);
        runUntil(trs, clock, 60000, [&] {
            return trs.scanState == ScanState::Idle && !port.outstanding(code::StartScan) &&
                   quiet(trs);
        });
        wallMs = millis(std::chrono::steady_clock::now() - scanStart);
        programMs = millis(line.programTime());
        reactions = line.reactions();
        trs.endOfThread();
    }
    state.counters["connect_ms"] = connectMs;
    state.counters["first_reading_ms"] = firstReadingMs;
    state.counters["scan_wall_ms"] = wallMs;
    state.counters["apparatus_ms"] = wallMs - programMs;
    state.counters["program_ms"] = programMs;
    state.counters["program_pct"] = wallMs > 0 ? 100.0 * programMs / wallMs : 0;
    state.counters["reactions"] = double(reactions);
    std::filesystem::remove_all(dir);
}

void BM_ScanOnTheBuiltInSimulator(benchmark::State& state) {
    static SystemClock simulatorClock;
    measureScan(state, std::make_unique<SimBackend>(simulatorClock, std::make_shared<Apparatus>()));
}
BENCHMARK(BM_ScanOnTheBuiltInSimulator)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ScanOverKavroSim(benchmark::State& state) {
    SimProcess sim;
    if (!sim.path()) {
        state.SkipWithError("kavro-sim did not start (build it, or check " KAVRO_SIM ")");
        return;
    }
    measureScan(state, std::make_unique<SerialBackend>(SerialBackend::forPort(*sim.path())));
}
BENCHMARK(BM_ScanOverKavroSim)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
