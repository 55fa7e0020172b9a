#include "core/Real6.h"
#include "scan/ScanFile.h"
#include "support/Processes.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace kavro::test {
namespace {

// Two lines on a flat background, as a scan over the first-order NaCl peaks gives them.
class PlotAndPeaks : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        trecdata record(2, 300, 2400, 0, 5);
        for (std::int32_t pos = 560; pos <= 680; pos += 2) {
            const double deg = pos / 20.0;
            const double rate = 70 + 2000 * std::exp(-std::pow((deg - 31.7) / 0.12, 2)) +
                                400 * std::exp(-std::pow((deg - 28.6) / 0.12, 2));
            record.storeReading(record.sampleIndex(pos), toReal6Clamped(std::round(rate)));
        }
        ASSERT_TRUE(writeScanFile(record, path("peaks.rtg")));
    }
};

TEST_F(PlotAndPeaks, ShowNamesThePeaksAboveTheBackground) {
    const CliRun run = runCli({"show", path("peaks.rtg")}, dir);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Peaks           28.60 deg (470.00 cps), 31.70 deg (2070.00 cps)\n"),
              std::string::npos)
        << run.out;
}

TEST_F(PlotAndPeaks, PlotWritesAPictureOrOneLineWhyNot) {
    const CliRun drawn = runCli({"plot", path("peaks.rtg"), path("peaks.png")}, dir);
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    const std::string png = readText(dir / "peaks.png");
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // IHDR: width and height, big-endian, at bytes 16 and 20.
    const auto be32 = [&](std::size_t at) {
        return (std::uint32_t(std::uint8_t(png[at])) << 24) |
               (std::uint32_t(std::uint8_t(png[at + 1])) << 16) |
               (std::uint32_t(std::uint8_t(png[at + 2])) << 8) | std::uint8_t(png[at + 3]);
    };
    EXPECT_EQ(be32(16), 1000u);
    EXPECT_EQ(be32(20), 600u);

    const CliRun failed = runCli({"plot", path("peaks.rtg"), path("no/such/dir/p.png")}, dir);
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(std::count(failed.err.begin(), failed.err.end(), '\n'), 1) << failed.err;
}

// The format the name asks for, or a refusal: PNG bytes under a .jpg or .pdf name fooled
// whatever opened them.
TEST_F(PlotAndPeaks, PlotWritesTheFormatItsNameAsksForOrRefuses) {
    struct Case {
        const char* name;
        const char* starts; // empty: refused
    };
    for (const Case& c : {Case{"p.PNG", "\x89PNG"}, Case{"p.svg", "<?xml"}, Case{"p.pdf", "%PDF-"},
                          Case{"p.jpg", ""}, Case{"p", ""}}) {
        SCOPED_TRACE(c.name);
        const CliRun run = runCli({"plot", path("peaks.rtg"), path(c.name)}, dir);
        if (*c.starts) {
            ASSERT_EQ(run.status, 0) << run.err;
            EXPECT_TRUE(readText(dir / c.name).starts_with(c.starts));
        } else {
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, "kavro-cli plot: " + path(c.name) +
                                   ": the picture must be a .png, .svg or .pdf file\n");
            EXPECT_FALSE(std::filesystem::exists(dir / c.name));
        }
    }
    const auto svg = readText(dir / "p.svg");
    EXPECT_NE(svg.find("viewBox=\"0 0 1000 600\""), std::string::npos) << svg.substr(0, 400);
}

} // namespace
} // namespace kavro::test
