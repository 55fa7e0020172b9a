#include "simtool/BenchInput.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace kavro {
namespace {

TEST(BenchInput, TypedLinesTurnTheBench) {
    Apparatus apparatus;
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    BenchInput input(pipeFds[0]);
    const std::string typed = "radiator Cu\nfilter Ni\nthickness 0.05\ndetector 20\ncurr";
    ASSERT_EQ(::write(pipeFds[1], typed.data(), typed.size()), ssize_t(typed.size()));
    input.readAvailable(apparatus);
    const PhysicalSetup& bench = apparatus.physicalSetup();
    EXPECT_EQ(bench.radiator, 7);
    EXPECT_EQ(bench.filter, 6);
    EXPECT_EQ(bench.filterThicknessMm, 0.05);
    EXPECT_EQ(bench.detectorPos, 7);
    // A line counts once it is complete.
    ASSERT_EQ(::write(pipeFds[1], "ent 60\n", 7), 7);
    input.readAvailable(apparatus);
    EXPECT_EQ(bench.tubeCurrentUa, 60);
    ::close(pipeFds[1]);
    input.readAvailable(apparatus);
    EXPECT_EQ(input.fd(), -1);
    ::close(pipeFds[0]);
}

TEST(BenchInput, LinesNotUnderstoodChangeNothing) {
    Apparatus apparatus;
    for (const char* line : {"radiator Au", "filter", "thickness thin", "thickness nan",
                             "thickness -nan", "turn it", "detector 20 1"})
        EXPECT_FALSE(applyBenchLine(apparatus, line).empty()) << line;
    EXPECT_EQ(applyBenchLine(apparatus, "  "), "");
    EXPECT_EQ(apparatus.physicalSetup().radiator, 0);
    EXPECT_EQ(apparatus.physicalSetup().detectorPos, 0);
    EXPECT_EQ(apparatus.physicalSetup().filterThicknessMm, 0.0);
}

} // namespace
} // namespace kavro
