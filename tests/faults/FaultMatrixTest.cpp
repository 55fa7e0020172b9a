#include "FaultCase.h"
#include "support/TempDir.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <string>

namespace kavro::faults {
namespace {

std::uint64_t fromEnvironment(const char* name, std::uint64_t otherwise) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtoull(value, nullptr, 10) : otherwise;
}

// A failed case, as the test reports it: the plan, what failed, and how to replay it.
std::string failureText(const FaultPlan& plan, const CaseResult& result) {
    std::string why;
    for (const auto& f : result.failures)
        why += "\n    " + f;
    return plan.describe() + why + "\n  replay: scripts/faults --seed " + std::to_string(plan.seed);
}

// Seeds beyond the first thousand that once found a fault in the thread: a corrected image
// whose offset request held back the stop, images damaged on the line and taken, a count
// run the apparatus took for a calibration, a start served before the image arrived, a
// noise byte taken for the end of the approach.
TEST(FaultSeeds, ThatOnceFoundAFaultHoldNow) {
    const auto folder = test::makeTempDir("kavro-fault-seeds");
    for (const std::uint64_t seed : {2289u, 2431u, 61745u, 799039276u, 799048273u, 799050797u,
                                     799055527u, 799061565u, 799064477u, 800055801u, 803059241u}) {
        const FaultPlan plan = planFor(seed);
        const CaseResult result = runCase(plan, folder);
        if (!result.failures.empty())
            ADD_FAILURE() << failureText(plan, result);
    }
    std::filesystem::remove_all(folder);
}

// The seeded fault matrix. KAVRO_FAULT_CASES cases (1000 unless set) from the seed
// KAVRO_FAULT_SEED (1 unless set); scripts/faults sets both for long runs and replays, and
// KAVRO_FAULT_TRACE=1 to print the apparatus's side of a replayed case.
TEST(FaultMatrix, ThreadKeepsItsInvariantsUnderSeededFaults) {
    const std::uint64_t first = fromEnvironment("KAVRO_FAULT_SEED", 1);
    const std::uint64_t cases = fromEnvironment("KAVRO_FAULT_CASES", 1000);
    const bool trace = fromEnvironment("KAVRO_FAULT_TRACE", 0) != 0;
    const auto folder = test::makeTempDir("kavro-faults");
    const auto began = std::chrono::steady_clock::now();
    std::uint64_t failed = 0, linkLosses = 0;
    Millis virtualMs = 0;
    for (std::uint64_t seed = first; seed < first + cases; ++seed) {
        const FaultPlan plan = planFor(seed);
        const CaseResult result = runCase(plan, folder, trace);
        virtualMs += result.virtualMs;
        linkLosses += result.linkLost;
        if (result.failures.empty())
            continue;
        ++failed;
        ADD_FAILURE() << failureText(plan, result);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::cout << "fault matrix: " << cases << " cases, seeds " << first << " to "
              << first + cases - 1 << ", " << failed << " failed, " << linkLosses
              << " with the link lost, " << virtualMs / 3600000.0 << " h of virtual time in "
              << seconds << " s\n";
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace kavro::faults
