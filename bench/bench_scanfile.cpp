// Reading, writing and exporting one full scan record (all 2600 samples measured).
#include "core/Real6.h"
#include "scan/ScanExport.h"
#include "scan/ScanFile.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

namespace {

using namespace kavro;

std::unique_ptr<trecdata> fullRecord() {
    auto r = std::make_unique<trecdata>(1, 200, 2799, 0, 10);
    for (int k = 0; k < sampleCount; ++k)
        r->storeReading(k, toReal6Clamped(100.0 + (k * 7919) % 5000 / 3.0));
    r->setComment("full record");
    return r;
}

const std::filesystem::path& workDir() {
    static const std::filesystem::path dir = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kavro-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        return std::filesystem::path(pattern);
    }();
    return dir;
}

std::string file(const char* name) {
    return (workDir() / name).string();
}

void BM_ParseScanFile(benchmark::State& state) {
    const auto bytes = encodeScanFile(*fullRecord());
    for (auto _ : state)
        benchmark::DoNotOptimize(parseScanFile(bytes).record);
    state.SetBytesProcessed(state.iterations() * std::int64_t(bytes.size()));
}

void BM_ReadScanFile(benchmark::State& state) {
    auto record = fullRecord();
    if (!writeScanFile(*record, file("read.rtg")))
        state.SkipWithError("cannot write the scan file");
    for (auto _ : state)
        benchmark::DoNotOptimize(readScanFile(file("read.rtg")).record);
}

void BM_WriteScanFile(benchmark::State& state) {
    auto record = fullRecord();
    for (auto _ : state)
        if (!writeScanFile(*record, file("write.rtg")))
            state.SkipWithError("cannot write the scan file");
}

void BM_ExportText(benchmark::State& state) {
    const auto record = fullRecord();
    for (auto _ : state)
        if (!exportToText(*record, file("export.txt"), ','))
            state.SkipWithError("cannot write the text file");
}

void BM_ExportXlsx(benchmark::State& state) {
    const auto record = fullRecord();
    for (auto _ : state)
        if (!exportToExcel(*record, file("export.xlsx")))
            state.SkipWithError("cannot write the workbook");
}

BENCHMARK(BM_ParseScanFile);
BENCHMARK(BM_ReadScanFile);
BENCHMARK(BM_WriteScanFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExportText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExportXlsx)->Unit(benchmark::kMillisecond);

// The console output, plus the real time per iteration of every run for the ratio.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                seconds[run.benchmark_name()] = run.real_accumulated_time / run.iterations;
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto text = reporter.seconds.find("BM_ExportText");
    const auto xlsx = reporter.seconds.find("BM_ExportXlsx");
    if (text != reporter.seconds.end() && xlsx != reporter.seconds.end() && text->second > 0)
        std::printf("xlsx export / text export time: %.1f\n", xlsx->second / text->second);
    std::filesystem::remove_all(workDir());
    return 0;
}
