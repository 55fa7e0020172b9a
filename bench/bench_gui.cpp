// The desktop program on the built-in simulator, offscreen: how long it takes to show its
// main window and to come up idle, its memory after a scan, and the window thread's CPU
// time while it sits connected and idle.
#include "gui/EventWait.h"
#include "gui/Program.h"
#include "gui/widgets/SpeedButton.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <fstream>
#include <functional>
#include <string>
#include <time.h>

namespace {

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double residentMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

void BM_ProgramOnSimulator(benchmark::State& state) {
    QTemporaryDir dir;
    qputenv("XDG_DATA_HOME", dir.filePath("data").toUtf8());
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        kavro::Program program({"kavro", "--simulate", "--settings", dir.filePath("rtg.ini")});
        QWidget* main = program.window("TForm1");
        const double shownMs = double(clock.nsecsElapsed()) / 1e6;
        auto* rec = main->findChild<kavro::SpeedButton*>("rec");
        auto* status = main->findChild<QLabel*>("scanstate");
        auto* initialising = program.window("TForm16");
        if (!kavro::processEventsUntil(
                [&] {
                    return rec->isEnabled() && !initialising->isVisible() &&
                           status->text().startsWith("Idle");
                },
                30000)) {
            state.SkipWithError("the simulator did not come up");
            return;
        }
        const double idleMs = double(clock.nsecsElapsed()) / 1e6;

        rec->click();
        kavro::processEventsUntil([&] { return status->text().startsWith("Scanning"); }, 60000);
        kavro::processEventsUntil([] { return false; }, 3000);
        main->findChild<kavro::SpeedButton*>("_stop")->click();
        kavro::processEventsUntil([&] { return status->text().startsWith("Idle"); }, 30000);
        const double rssMb = residentMegabytes();

        const double cpuBefore = threadCpuSeconds();
        QEventLoop loop;
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        const double idleCpuPercent = (threadCpuSeconds() - cpuBefore) / 10.0 * 100.0;

        state.counters["shown_ms"] = shownMs;
        state.counters["first_idle_ms"] = idleMs;
        state.counters["rss_after_scan_MB"] = rssMb;
        state.counters["window_thread_idle_cpu_pct"] = idleCpuPercent;
    }
}
BENCHMARK(BM_ProgramOnSimulator)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
