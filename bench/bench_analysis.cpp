// The whole evaluation of a full scan record: 2,600 positions from 10 to 140 degrees at
// 0.05 degrees, the simulator's copper tube on NaCl with Poisson noise, each peak fitted.
#include "analysis/Evaluation.h"
#include "core/Real6.h"
#include "scan/trecdata.h"
#include "sim/Physics.h"
#include "sim/Poisson.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <random>

namespace {

using namespace kavro;

std::unique_ptr<trecdata> simulatedRecord(const PhysicalSetup& setup, std::uint64_t seed) {
    auto record = std::make_unique<trecdata>(1, 200, 2799, 0, 10);
    std::mt19937_64 rng(seed);
    for (int k = 0; k < sampleCount; ++k) {
        const double mean = meanCountingRate(setup, true, 500, record->positionOf(k));
        record->storeReading(k, toReal6Clamped(double(poissonSample(rng, mean))));
    }
    return record;
}

// An independent scipy pipeline doing the same job on a full scan (find_peaks, a Gaussian per
// peak, the lines named, d and the zero fitted), measured by bench/bench_evaluate_scipy.py
// beside kavro.evaluate in one process on this machine: 3.9 to 4.1 ms. The goal is half.
constexpr double scipyPipelineMs = 4.0;

void BM_EvaluateFullScan(benchmark::State& state) {
    const auto record = simulatedRecord({}, 1);
    std::size_t peaks = 0;
    const auto began = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const analysis::Evaluation e = analysis::evaluate(analysis::spectrumOf(*record), {});
        peaks = e.peaks.size();
        benchmark::DoNotOptimize(e);
    }
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - began;
    state.counters["peaks"] = double(peaks);
    state.counters["vs_scipy"] = took.count() / double(state.iterations()) / scipyPipelineMs;
}
BENCHMARK(BM_EvaluateFullScan)->Unit(benchmark::kMillisecond);

void BM_TransmissionOfFullScans(benchmark::State& state) {
    PhysicalSetup nickel;
    nickel.filter = 6;
    nickel.filterThicknessMm = 0.02;
    const auto open = analysis::spectrumOf(*simulatedRecord({}, 1));
    const auto filtered = analysis::spectrumOf(*simulatedRecord(nickel, 2));
    for (auto _ : state)
        benchmark::DoNotOptimize(analysis::transmissionOf(open, filtered, {}));
}
BENCHMARK(BM_TransmissionOfFullScans)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
