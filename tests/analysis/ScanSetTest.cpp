// The evaluation of a set of scans: the pair by the records' filters, what is said when
// they do not make one, Moseley's law counting each file once, and a "filter" that passes
// more than the open beam somewhere.
#include "analysis/ScanSet.h"

#include "support/SimulatedSpectra.h"

#include <gtest/gtest.h>

namespace kavro::analysis {
namespace {

NamedScan scanOf(const std::string& name, int filter, std::uint64_t seed,
                 double thicknessMm = 0.02) {
    PhysicalSetup setup;
    setup.filter = filter;
    setup.filterThicknessMm = thicknessMm;
    return {name, test::simulatedScan(setup, 20, 40, 0.1, 1.0, seed)};
}

constexpr int ni = 6, cu = 7, fe = 4;

TEST(ScanSet, ThePairFollowsTheFiltersAndSaysWhenTheyMakeNone) {
    struct Case {
        std::vector<int> filters;
        std::optional<ScanPair> pair;
        std::size_t warnings;
    };
    const Case cases[] = {
        {{0, ni}, ScanPair{0, 1}, 0},
        {{ni, 0}, ScanPair{1, 0}, 0},     // the order given does not matter
        {{ni, cu, 0}, ScanPair{2, 0}, 0}, // the first filtered one
        {{0, 0}, ScanPair{0, 1}, 1},      // neither records one: said
        {{cu, ni}, std::nullopt, 1},      // no open beam: no transmission, said
        {{0}, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        std::vector<NamedScan> scans;
        for (std::size_t i = 0; i < c.filters.size(); ++i)
            scans.push_back(scanOf("s" + std::to_string(i) + ".rtg", c.filters[i], i + 1));
        const ScanSetEvaluation e = evaluateScans(scans, {});
        std::string what;
        for (int f : c.filters)
            what += std::to_string(f) + " ";
        EXPECT_EQ(e.pair, c.pair) << what;
        EXPECT_EQ(e.warnings.size(), c.warnings) << what;
        EXPECT_EQ(e.evaluations.size(), scans.size());
        EXPECT_EQ(e.transmission.has_value(), c.pair.has_value()) << what;
    }
}

TEST(ScanSet, AFilterTakenAsTheOpenScanIsSaidAndItsTransmissionAboveOneNoted) {
    // 40 µm of copper as "without filter", 20 µm of nickel as "with": below nickel's edge
    // the nickel passes twice what the copper does, beyond the edges far less.
    const std::vector<NamedScan> scans{scanOf("cu.rtg", cu, 1, 0.04), scanOf("ni.rtg", ni, 2)};
    ScanSetRequest request;
    request.chosenPair = ScanPair{0, 1};
    const ScanSetEvaluation e = evaluateScans(scans, request);
    ASSERT_EQ(e.warnings.size(), 1u);
    EXPECT_EQ(e.warnings[0], (PairWarning{PairWarning::Kind::openRecordsFilter, 0}));
    EXPECT_EQ(warningText(e.warnings[0], scans),
              "cu.rtg is taken as the scan without filter, but it records a Cu filter");
    ASSERT_TRUE(e.transmission);
    EXPECT_TRUE(e.transmission->aboveOne);
    // A true pair is no such case.
    const std::vector<NamedScan> right{scanOf("open.rtg", 0, 3), scanOf("ni.rtg", ni, 4)};
    EXPECT_FALSE(evaluateScans(right, {}).transmission->aboveOne);
}

TEST(ScanSet, MoseleyCountsAFileLoadedTwiceOnce) {
    const std::vector<NamedScan> once{scanOf("open.rtg", 0, 1), scanOf("ni.rtg", ni, 2),
                                      scanOf("fe.rtg", fe, 3)};
    std::vector<NamedScan> twice = once;
    twice.push_back(once[1]);
    const ScanSetEvaluation a = evaluateScans(once, {}), b = evaluateScans(twice, {});
    ASSERT_TRUE(a.moseley && a.moseley->fit);
    ASSERT_TRUE(b.moseley && b.moseley->fit);
    EXPECT_EQ(b.moseley->scans.size(), 2u);
    EXPECT_DOUBLE_EQ(b.moseley->fit->slopeUncertaintySqrtEv,
                     a.moseley->fit->slopeUncertaintySqrtEv);
}

} // namespace
} // namespace kavro::analysis
