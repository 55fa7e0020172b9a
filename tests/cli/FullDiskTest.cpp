#include "scan/ScanFile.h"
#include "support/Processes.h"
#include "support/SimulatedSpectra.h"
#include "support/SmallDisk.h"

#include <gtest/gtest.h>

namespace kavro {
namespace {

using test::readText;
using test::runCli;
using test::writeText;

// kavro-cli writing onto a full disk of its own; its scan, settings and outputs stay at home.
class FullDisk : public test::SmallDiskTest {
protected:
    void TearDown() override {
        test::SmallDiskTest::TearDown();
        std::filesystem::remove_all(home);
    }
    std::string atHome(const char* name) const { return (home / name).string(); }
    // Each file with its old content, then the disk filled up.
    void oldFilesThenFull(const std::vector<std::string>& names) {
        for (const auto& name : names)
            writeText(path(name), "from before: " + name);
        fillLeaving(0);
    }
    void expectOldFilesOnly(const std::vector<std::string>& names) {
        std::size_t files = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir))
            ++files;
        EXPECT_EQ(files, names.size() + 1) << "the old files and the filler, no temporary file";
        for (const auto& name : names)
            EXPECT_EQ(readText(path(name)), "from before: " + name);
    }
    // Says what failed and why, once, in the program's own words.
    void expectCause(const test::CliRun& run, const std::string& command, const std::string& name) {
        const std::string cause = "Cannot write " + path(name) + ": No space left on device\n";
        const auto at = run.err.find(cause);
        ASSERT_NE(at, std::string::npos) << run.err;
        EXPECT_EQ(run.err.rfind("kavro-cli " + command + ": ", at), run.err.rfind('\n', at) + 1)
            << run.err;
        for (const char* noise : {"[ERROR]", "Write Error", "saveing", "MLaw.xlsx"})
            EXPECT_EQ(run.err.find(noise), std::string::npos) << noise << " in " << run.err;
        EXPECT_EQ(run.err.find(path(name) + ": " + path(name)), std::string::npos) << run.err;
    }

    std::filesystem::path home = test::makeTempDir("kavro-home");
};

TEST_F(FullDisk, PicturesKeepTheOldOneAndFail) {
    auto record = test::recordOf(test::simulatedScan({}, 25, 35, 0.1, 1.0, 1));
    ASSERT_TRUE(writeScanFile(*record, atHome("s.rtg")));
    const std::vector<std::string> pictures{"e.svg", "e.pdf", "e.png", "plot.png"};
    oldFilesThenFull(pictures);
    for (const char* picture : {"e.svg", "e.pdf", "e.png"}) {
        SCOPED_TRACE(picture);
        const auto run = runCli({"analyse", atHome("s.rtg"), "--plot", path(picture)}, home);
        EXPECT_EQ(run.status, 1) << run.err;
        expectCause(run, "analyse", picture);
    }
    const auto plotted = runCli({"plot", atHome("s.rtg"), path("plot.png")}, home);
    EXPECT_EQ(plotted.status, 1) << plotted.err;
    expectCause(plotted, "plot", "plot.png");
    expectOldFilesOnly(pictures);
}

TEST_F(FullDisk, ScalarTablesAndWorkbooksKeepTheOldOnesAndNameTheCauseOnce) {
    const std::vector<std::string> files{"rates.txt", "rates.xlsx", "law.xlsx"};
    oldFilesThenFull(files);
    const auto run = runCli({"scalar", "--simulate", "--settings", atHome("rtg.ini"),
                             "--count-time", "0.1", "--out", path("rates.txt"), "--xlsx",
                             path("rates.xlsx"), "--moseley", path("law.xlsx")},
                            home);
    EXPECT_EQ(run.status, 1) << run.err;
    for (const auto& name : files)
        expectCause(run, "scalar", name);
    expectOldFilesOnly(files);
}

} // namespace
} // namespace kavro
