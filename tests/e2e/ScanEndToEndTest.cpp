#include "scan/ScanFile.h"
#include "support/Processes.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace kavro::test {
namespace {

class EndToEnd : public ::testing::Test {
protected:
    EndToEnd() : dir(makeTempDir("kavro-e2e")) {}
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
    EXPECT_EQ(run.out.find("press reset"), std::string::npos) << "no window's hint: " << run.out;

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
    EXPECT_FALSE(std::filesystem::exists(dir / "data/kavro/safety.rtg"))
        << "a saved scan is not offered back as unsaved";
}

// kavro-cli killed in the middle of a long scan: its readings are in the safety copy where the
// windows look for it at the next start, at most 30 s behind (it was written only every 15
// minutes, so every kill lost the whole scan).
TEST_F(EndToEnd, AScanKilledMidwayLeavesItsReadingsInTheSafetyCopy) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const pid_t pid = spawnCli({"scan", "--simulate", "--settings", path("rtg.ini"), "--roi",
                                "20:80", "--res", "0.1", "--dwell", "1", "--out", path("s.rtg")},
                               dir, &actions);
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_GT(pid, 0);
    const auto copy = dir / "data/kavro/safety.rtg";
    // Generous: the copy is due 30 s into the scan; a busy machine may take longer.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    while (!std::filesystem::exists(copy) && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    const auto read = readScanFile(copy.string());
    ASSERT_TRUE(read.record) << read.error;
    EXPECT_TRUE(read.record->isMeasured(400)) << "the scan's first reading, 20.00 deg";
    EXPECT_FALSE(std::filesystem::exists(path("s.rtg")));
}

TEST_F(EndToEnd, ScanAgainstAnApparatusThatAnswersTheStatusPoll) {
    SimProcess sim({"--answer-poll"});
    const std::string tty = sim.ttyPath();
    ASSERT_FALSE(tty.empty()) << "kavro-sim printed no tty";
    const auto run = runCli({"scan", "--port", tty, "--settings", path("rtg.ini"), "--roi", "45:46",
                             "--res", "0.05", "--dwell", "0.1", "--out", path("s.rtg")},
                            dir);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto read = readScanFile(path("s.rtg"));
    ASSERT_TRUE(read.record) << read.error;
    for (std::int32_t p : {900, 910, 920})
        EXPECT_TRUE(read.record->isMeasured(p)) << p;
    for (std::int32_t p : {899, 921})
        EXPECT_FALSE(read.record->isMeasured(p)) << p;
}

// The scan ends early on the apparatus's side: what was measured is saved, and the exit
// status tells why.
TEST_F(EndToEnd, ScanCutShortByTheApparatusSavesTheReadings) {
    struct Case {
        const char* fault;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"drop-link=600", 3, "lost during the scan"},
        {"silent-run=5", 3, "lost during the scan"}, // hangs after five readings of a run
        // m after five readings of a run, and no end of run after it
        {"stop-without-end=5", 5, "the apparatus stopped the scan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        SimProcess sim({"--fault", c.fault});
        const std::string tty = sim.ttyPath();
        ASSERT_FALSE(tty.empty()) << "kavro-sim printed no tty";
        std::filesystem::remove(path("s.rtg"));
        const auto run = runCli({"scan", "--port", tty, "--settings", path("rtg.ini"), "--roi",
                                 "45:50", "--dwell", "0.2", "--out", path("s.rtg")},
                                dir);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        if (std::string(c.fault).starts_with("drop-link")) { // and why: the tty went away
            EXPECT_NE(run.err.find(tty + ": the converter went away during use (unplugged?)"),
                      std::string::npos)
                << run.err;
        }
        const auto read = readScanFile(path("s.rtg"));
        ASSERT_TRUE(read.record) << read.error;
        EXPECT_TRUE(read.record->isMeasured(900));
        EXPECT_FALSE(read.record->isMeasured(1000));
    }
}

TEST_F(EndToEnd, AnApparatusStopBeforeTheFirstReadingSaysThereIsNone) {
    SimProcess sim({"--fault", "stop-after=0"});
    const std::string tty = sim.ttyPath();
    ASSERT_FALSE(tty.empty()) << "kavro-sim printed no tty";
    const auto run = runCli({"scan", "--port", tty, "--settings", path("rtg.ini"), "--roi", "45:50",
                             "--dwell", "0.2", "--out", path("s.rtg")},
                            dir);
    EXPECT_EQ(run.status, 5) << run.err;
    EXPECT_NE(run.err.find("the apparatus stopped the scan before the first reading\n"),
              std::string::npos)
        << run.err;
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

TEST_F(EndToEnd, CtrlCBeforeTheFirstReadingSaysThereIsNone) {
    CliProcess cli({"scan", "--simulate", "--settings", path("rtg.ini"), "--roi", "115:116",
                    "--dwell", "0.1", "--out", path("s.rtg")},
                   dir);
    ASSERT_TRUE(cli.waitForLine("Repositioning to 115.00 deg"));
    cli.interrupt();
    const auto run = cli.finish();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "Initializing ...\nscan stopped before the first reading\n");
}

TEST_F(EndToEnd, AScanWithoutRoomForItsFileIsNotStartedAndKeepsTheOldFile) {
    writeText(dir / "s.rtg", "the scan from before");
    // Below a scan file's 20858 bytes: its room cannot be taken, as on a full disk.
    const auto run = runProgram(KAVRO_CLI,
                                {"scan", "--simulate", "--settings", path("rtg.ini"), "--roi",
                                 "45:45.5", "--dwell", "0.1", "--out", path("s.rtg")},
                                dir, {}, 16384);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("kavro-cli scan: Cannot write " + path("s.rtg") +
                           ": File too large; the scan was not started\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(readText(dir / "s.rtg"), "the scan from before");
}

TEST_F(EndToEnd, AnApparatusThatNeverAnswersIsReportedOnce) {
    SimProcess sim({"--fault", "silent-hello"});
    const std::string tty = sim.ttyPath();
    ASSERT_FALSE(tty.empty()) << "kavro-sim printed no tty";
    const auto run = runCli({"scan", "--port", tty, "--settings", path("rtg.ini"), "--timeout", "6",
                             "--roi", "30:31", "--out", path("s.rtg")},
                            dir);
    EXPECT_EQ(run.status, 4);
    EXPECT_EQ(run.err, "Initializing ...\nkavro-cli scan: no apparatus answered on " + tty +
                           " within 6 s\n");
    EXPECT_FALSE(std::filesystem::exists(path("s.rtg")));
}

TEST_F(EndToEnd, ScalarRowsArePrintedAndSavedAndOnlyFailedCountsEndWithFive) {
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
    EXPECT_EQ(failed.status, 5) << failed.err;
    EXPECT_NE(failed.err.find("reported count 1 as failed"), std::string::npos) << failed.err;
    EXPECT_NE(failed.err.find("reported every count as failed"), std::string::npos) << failed.err;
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
        EXPECT_EQ(run.status, 1) << c.rois.front();
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("no apparatus"), std::string::npos) << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(path("s.rtg")));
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
        {{"--out", "no-such-folder/t.txt"}, "No such file or directory"},
        {{"--thickness", "-1"}, "must lie between 0 and 100 mm"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"scalar", "--port", path("no-such-tty"), "--timeout", "0.1"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const auto run = runCli(args, dir);
        EXPECT_EQ(run.status, 1) << c.options.front();
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("no apparatus"), std::string::npos) << run.err;
    }
}

TEST_F(EndToEnd, NoApparatusWithinTheTimeoutExitsWithFour) {
    const auto run = runCli({"scan", "--port", path("no-such-tty"), "--timeout", "1", "--roi",
                             "30:31", "--out", path("s.rtg")},
                            dir);
    EXPECT_EQ(run.status, 4);
    EXPECT_NE(run.err.find("no apparatus answered"), std::string::npos) << run.err;
    // The cause, not only the symptom.
    EXPECT_NE(run.err.find(path("no-such-tty") + ": not found (No such file or directory)"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(std::filesystem::exists(path("s.rtg")));
}

} // namespace
} // namespace kavro::test
