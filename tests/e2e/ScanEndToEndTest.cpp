#include "scan/ScanFile.h"
#include "support/Processes.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace kavro::test {
namespace {

class EndToEnd : public ::testing::Test {
protected:
    EndToEnd() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() / ("kavro-e2e-" + std::string(info->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~EndToEnd() override { std::filesystem::remove_all(dir); }
    std::string path(const char* name) const { return (dir / name).string(); }

    std::filesystem::path dir;
};

TEST_F(EndToEnd, ScanOverThePortFindsTheFirstOrderCopperKAlphaPeakOfNaCl) {
    SimProcess sim;
    const std::string tty = sim.ttyPath();
    ASSERT_FALSE(tty.empty()) << "kavro-sim printed no tty";
    const auto run =
        runCli({"scan", "--port", tty, "--settings", path("rtg.ini"), "--roi", "31:32.5", "--res",
                "0.1", "--dwell", "0.2", "--out", path("s.rtg"), "--txt", path("s.txt")},
               dir);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Scanning 31.00 deg to 32.50 deg"), std::string::npos) << run.out;

    const auto read = readScanFile(path("s.rtg"));
    ASSERT_TRUE(read.record) << read.error;
    const trecdata& r = *read.record;
    EXPECT_FALSE(r.isMeasured(619));
    EXPECT_TRUE(r.isMeasured(620));
    EXPECT_TRUE(r.isMeasured(650));
    EXPECT_FALSE(r.isMeasured(652));
    std::int32_t peak = -1;
    double highest = -1;
    for (std::int32_t p = 620; p <= 650; p += 2)
        if (r.averageAt(p) > highest) {
            highest = r.averageAt(p);
            peak = p;
        }
    EXPECT_GE(peak, 630); // 31.5 .. 32.0 degrees
    EXPECT_LE(peak, 640);
    EXPECT_GT(highest, 3 * r.averageAt(620));
    EXPECT_TRUE(std::filesystem::exists(path("s.txt")));
}

TEST_F(EndToEnd, LinkLostDuringTheScanKeepsTheReadingsAndExitsWithThree) {
    SimProcess sim({"--fault", "drop-link=600"});
    const std::string tty = sim.ttyPath();
    ASSERT_FALSE(tty.empty()) << "kavro-sim printed no tty";
    const auto run = runCli({"scan", "--port", tty, "--settings", path("rtg.ini"), "--roi",
                             "45.5:50", "--dwell", "0.1", "--out", path("s.rtg")},
                            dir);
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_NE(run.err.find("lost during the scan"), std::string::npos) << run.err;
    // And why: the tty went away under the program, as an unplugged converter's does.
    EXPECT_NE(run.err.find(tty + ": the converter went away during use (unplugged?)"),
              std::string::npos)
        << run.err;
    const auto read = readScanFile(path("s.rtg"));
    ASSERT_TRUE(read.record) << read.error;
    EXPECT_TRUE(read.record->isMeasured(910));
    EXPECT_FALSE(read.record->isMeasured(1000));
}

TEST_F(EndToEnd, CtrlCStopsTheScanAndSavesWhatWasMeasured) {
    CliProcess cli({"scan", "--simulate", "--settings", path("rtg.ini"), "--roi", "45:60",
                    "--dwell", "0.1", "--out", path("s.rtg")},
                   dir);
    ASSERT_TRUE(cli.waitForLine("Scanning 45.00 deg to 60.00 deg"));
    ASSERT_TRUE(cli.waitForLine(" cps")); // a reading has come
    cli.interrupt();
    const auto run = cli.finish();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("scan stopped"), std::string::npos) << run.err;
    const auto read = readScanFile(path("s.rtg"));
    ASSERT_TRUE(read.record) << read.error;
    EXPECT_TRUE(read.record->isMeasured(900));
    EXPECT_FALSE(read.record->isMeasured(1200));
}

TEST_F(EndToEnd, ScalarRowsArePrintedAndSavedAndAFailedCountAddsNone) {
    const auto run = runCli({"scalar", "--simulate", "--settings", path("rtg.ini"), "--count-time",
                             "0.2", "--radiator", "cu", "--repeat", "2", "--out", path("t.txt")},
                            dir);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string text = readText(dir / "t.txt");
    EXPECT_EQ(text.rfind("No.\tDHV\tRRS\tFS\tDP\tFT\tXRTC\tIntensity\r\n1\t380\tCu\tnone\t", 0), 0u)
        << text;
    EXPECT_NE(text.find("\r\n2\t380\tCu\t"), std::string::npos) << text;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 3) << run.out;

    SimProcess sim({"--fault", "scalar-fails"});
    const std::string tty = sim.ttyPath();
    ASSERT_FALSE(tty.empty());
    const auto failed = runCli({"scalar", "--port", tty, "--settings", path("rtg.ini"),
                                "--count-time", "0.2", "--out", path("f.txt")},
                               dir);
    EXPECT_EQ(failed.status, 0) << failed.err;
    EXPECT_NE(failed.err.find("reported count 1 as failed"), std::string::npos) << failed.err;
    EXPECT_EQ(readText(dir / "f.txt"), "No.\tDHV\tRRS\tFS\tDP\tFT\tXRTC\tIntensity\r\n");
}

TEST_F(EndToEnd, BadRegionsAreRefusedBeforeAnythingIsSent) {
    struct Case {
        std::vector<std::string> rois;
        const char* message;
    };
    const Case cases[] = {
        {{"28.02:30"}, "not on the 0.05-degree grid"},
        {{"30:28"}, "the end lies below the start"},
        {{"28:30", "29:31"}, "ascending order"},
        {{"28:30", "30.05:31"}, "ascending order"}, // one step apart is too close
        {{"28:x"}, "expected START:END"},
        {{"170:181"}, "out of range"},
        {{"1:2", "3:4", "5:6", "7:8", "9:10", "11:12"}, "at most five"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"scan", "--port", path("no-such-tty"), "--timeout",
                                      "0.1",  "--out",  path("s.rtg")};
        for (const auto& roi : c.rois) {
            args.push_back("--roi");
            args.push_back(roi);
        }
        const auto run = runCli(args, dir);
        EXPECT_EQ(run.status, 2) << c.rois.front();
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("no apparatus"), std::string::npos) << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(path("s.rtg")));
}

TEST_F(EndToEnd, AnExportIntoAMissingFolderIsRefusedBeforeTheScan) {
    const auto run = runCli({"scan", "--port", path("no-such-tty"), "--timeout", "0.1", "--out",
                             path("s.rtg"), "--txt", path("no-such-folder/s.txt")},
                            dir);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("no such folder"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("no apparatus"), std::string::npos) << run.err;
}

TEST_F(EndToEnd, BadScalarOptionsAreRefusedBeforeAnythingIsSent) {
    struct Case {
        std::vector<std::string> options;
        const char* message;
    };
    const Case cases[] = {
        {{"--detector-pos", "13.5"}, "not a whole number"},
        {{"--detector-pos", "31"}, "must lie between 13 and 30"},
        {{"--repeat", "2.5"}, "not a whole number"},
        {{"--radiator", "Au"}, "expected one of N/A, V, Cr"},
        {{"--count-time", "0"}, "must lie between 0.1 and 300 s"},
        {{"--out", "no-such-folder/t.txt"}, "no such folder"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"scalar", "--port", path("no-such-tty"), "--timeout", "0.1"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const auto run = runCli(args, dir);
        EXPECT_EQ(run.status, 2) << c.options.front();
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("no apparatus"), std::string::npos) << run.err;
    }
}

TEST_F(EndToEnd, NoApparatusWithinTheTimeoutExitsWithTwo) {
    const auto run = runCli({"scan", "--port", path("no-such-tty"), "--timeout", "1", "--roi",
                             "30:31", "--out", path("s.rtg")},
                            dir);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("no apparatus answered"), std::string::npos) << run.err;
    // The cause, not only the symptom.
    EXPECT_NE(run.err.find(path("no-such-tty") + ": not found (No such file or directory)"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(std::filesystem::exists(path("s.rtg")));
}

} // namespace
} // namespace kavro::test
