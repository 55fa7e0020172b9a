#include "headless/RecordRescue.h"
#include "scan/ScanFile.h"
#include "support/Processes.h"
#include "support/SmallDisk.h"

#include <gtest/gtest.h>

namespace kavro::test {
namespace {

class ScanOntoSmallDisk : public SmallDiskTest {
protected:
    void TearDown() override {
        SmallDiskTest::TearDown();
        std::filesystem::remove_all(home);
    }
    std::filesystem::path home = makeTempDir("kavro-home");
};

TEST_F(ScanOntoSmallDisk, NoRoomForTheFileRefusesTheScanBeforeTheArmMoves) {
    writeText(path("s.rtg"), "the scan from before");
    fillLeaving(8 * 1024); // a scan file takes about 20 kB
    const auto run = runCli({"scan", "--simulate", "--settings", (home / "rtg.ini").string(),
                             "--roi", "45:45.5", "--dwell", "0.1", "--out", path("s.rtg")},
                            home);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("kavro-cli scan: Cannot write " + path("s.rtg") +
                           ": No space left on device; the scan was not started\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.out.find("Scanning"), std::string::npos) << run.out;
    EXPECT_EQ(readText(path("s.rtg")), "the scan from before");
}

TEST_F(ScanOntoSmallDisk, ExportsOnAFullDiskNameTheCauseOnceAndKeepTheOldFiles) {
    // The scan file's room (about 20 kB) is all there is: the exports after it find the disk
    // full.
    writeText(path("s.txt"), "old text");
    writeText(path("s.xlsx"), "old workbook");
    fillLeaving(24 * 1024);
    const auto run = runCli({"scan", "--simulate", "--settings", (home / "rtg.ini").string(),
                             "--roi", "45:45.5", "--dwell", "0.1", "--out", path("s.rtg"), "--txt",
                             path("s.txt"), "--xlsx", path("s.xlsx")},
                            home);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_TRUE(readScanFile(path("s.rtg")).record) << "the readings are in the scan file";
    EXPECT_EQ(readText(path("s.txt")), "old text");
    EXPECT_EQ(readText(path("s.xlsx")), "old workbook");
    EXPECT_NE(run.err.find("Cannot write " + path("s.xlsx") + ": No space left on device\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("[ERROR]"), std::string::npos) << run.err;
}

class KeptReadings : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.empty());
        ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("XDG_DATA_HOME");
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir = makeTempDir("kavro-kept");
};

// A save into reserved room that fails all the same: the folder went away during the scan.
FileOutcome failingSave(trecdata& record, const std::filesystem::path& folder) {
    std::filesystem::create_directory(folder);
    const std::string out = (folder / "s.rtg").string();
    ReservedFile room = reserveScanFile(record, out, 0);
    EXPECT_TRUE(room.outcome()) << room.outcome().error;
    std::filesystem::remove_all(folder);
    return saveScanOrKeep(record, out, room);
}

TEST_F(KeptReadings, ASaveThatFailsAfterMeasuringKeepsTheRecordInUnsaved) {
    trecdata record(1, 200, 2600, 0, 10);
    record.storeReading(record.sampleIndex(300), toReal6(42.0).value());
    const FileOutcome outcome = failingSave(record, dir / "lab");
    ASSERT_FALSE(outcome);
    const std::string out = (dir / "lab" / "s.rtg").string();
    EXPECT_EQ(outcome.error.rfind("Cannot replace " + out + ": No such file or directory", 0), 0u)
        << outcome.error;
    const std::string kept = "; the readings are kept in ";
    const auto at = outcome.error.find(kept + (dir / "data/kavro/unsaved/scan-").string());
    ASSERT_NE(at, std::string::npos) << outcome.error;
    const auto read = readScanFile(outcome.error.substr(at + kept.size()));
    ASSERT_TRUE(read.record) << read.error;
    EXPECT_TRUE(read.record->isMeasured(300));

    // Another failure within the same second keeps its own file.
    EXPECT_FALSE(failingSave(record, dir / "lab"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "data/kavro/unsaved"),
                            std::filesystem::directory_iterator{}),
              2);
}

} // namespace
} // namespace kavro::test
