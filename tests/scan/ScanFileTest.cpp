/*
 * Checks that a record survives the trip through its file format: encodeScanFile gives the bytes,
 * parseScanFile checks them and rebuilds a record or returns an error, and the read and write
 * functions add the disk. A fixture with three regions is the reference; tests copy it and change
 * or drop bytes to see what is accepted. The sample block has a fixed size, but the fields behind
 * the regions move by four bytes per region. On disk the main rule is that a failed save leaves
 * the old file and the modified flag as they were.
 */
#include "scan/ScanFile.h"

#include "core/Real6.h"
#include "support/TempDir.h"

#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace kavro {
namespace {

using test::fixture;
using test::readBytes;
using test::TempDirTest;

Real6 rate(double v) {
    return toReal6(v).value();
}

// The caller has to make sure that four bytes exist at offset; copying them avoids a misaligned
// read at offsets such as 38.
std::int32_t int32At(const std::vector<std::uint8_t>& b, std::size_t offset) {
    std::int32_t v;
    std::memcpy(&v, b.data() + offset, 4);
    return v;
}

// The fixture made by tests/data/make_scan_fixtures.py.
const std::vector<std::uint8_t>& threeRegions() {
    // Read once and shared by reference; tests that damage it take a copy first.
    static const auto bytes = readBytes(fixture("three_regions.rtg"));
    return bytes;
}
constexpr std::size_t samplesAt = 54; // 42 + 4 * 3 regions
constexpr std::size_t tailAt = samplesAt + 20800;
constexpr std::size_t commentSizeAt = tailAt + 10;

TEST(ScanFile, EmptyRecordGivesTheSmallestFile) {
    trecdata r(1, 200, 2600, 10, 10);
    const auto b = encodeScanFile(r);
    // 42 bytes up to the samples, 20800 of samples, 10 up to the comment size, 4 for the size, 1
    // for the comment's closing zero and 1 for offsetEnabled.
    ASSERT_EQ(b.size(), 20858u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "KVRO");
    EXPECT_EQ(b[4], 0);
    EXPECT_EQ(b[37], 0);
    EXPECT_EQ(int32At(b, 38), -1);
    EXPECT_EQ(int32At(b, 20852), 1);
    EXPECT_EQ(b[20856], 0);
    EXPECT_EQ(b[20857], 1); // offsetEnabled
}

TEST(ScanFile, RegionsAndCommentGrowTheFile) {
    trecdata r(1, 200, 2600, 10, 10);
    r.addRoi(300, 400);
    r.addRoi(500, -600);
    r.selectRoi(1);
    r.setComment("abc");
    const auto b = encodeScanFile(r);
    ASSERT_EQ(b.size(), 20858u + 8 + 3);
    EXPECT_EQ(b[4], 2);
    EXPECT_EQ(b[37], 2);
    // Two regions push currentRoi from 38 to 46 and the comment size from 20852 to 20860. The size
    // counts the closing zero, hence 4 for three letters.
    EXPECT_EQ(int32At(b, 46), 1);
    EXPECT_EQ(int32At(b, 20860), 4);
    // The length is given because a string built from the plain literal would end before the zero
    // that is being checked.
    EXPECT_EQ(std::string(b.begin() + 20864, b.begin() + 20868), std::string("abc\0", 4));
}

TEST(ScanFile, FixtureLoadsFieldForField) {
    const auto result = parseScanFile(threeRegions());
    ASSERT_TRUE(result.record) << result.error;
    const trecdata& r = *result.record;
    EXPECT_EQ(r.startPos, 200);
    EXPECT_EQ(r.endPos, 2600);
    EXPECT_EQ(r.angularStep, 4);
    EXPECT_EQ(r.dwellTime, 20);
    EXPECT_EQ(r.angleOffset, -3);
    EXPECT_EQ(fromReal6(r.detectorVoltage), 380);
    EXPECT_EQ(fromReal6(r.tubeCurrent), 80);
    ASSERT_EQ(r.roiCount, 3);
    EXPECT_EQ(r.roiBounds(2), (PositionSpan{1500, 1700}));
    EXPECT_EQ(r.currentRoi, 1);
    EXPECT_EQ(r.rangeChoice, 0);
    EXPECT_EQ(r.scaleIndex, 0); // nothing measured in region 800..1000
    EXPECT_EQ(r.radiator, 7);
    EXPECT_EQ(r.filter, 3);
    EXPECT_EQ(r.detectorPos, 5);
    EXPECT_EQ(fromReal6(r.filterThickness), 0.5);
    EXPECT_EQ(r.comment, "Grüße – 5 µA");
    EXPECT_FALSE(r.offsetEnabled);
    EXPECT_FALSE(r.modified);
    EXPECT_DOUBLE_EQ(r.averageAt(404), 123.5);
    EXPECT_EQ(r.samples[201].spare, 0x5A);
    EXPECT_EQ(r.rawRate(1000), 2.0);
    EXPECT_FALSE(r.isMeasured(1200));
}

TEST(ScanFile, AutomaticRangeIsRecomputedForTheSelectedView) {
    auto bytes = threeRegions();
    // currentRoi starts at 38 + 4 * 3 = 50 with its low byte first; changing that from 1 to 0 is
    // enough, as the other three bytes are zero.
    bytes[50] = 0; // select region 0, 400..600, which holds the readings
    const auto result = parseScanFile(bytes);
    ASSERT_TRUE(result.record);
    EXPECT_EQ(result.record->scaleIndex, 2); // 123.5 cps
}

TEST(ScanFile, LoadedFileIsWrittenBackByteForByte) {
    const auto result = parseScanFile(threeRegions());
    ASSERT_TRUE(result.record);
    // Equality holds only if loading keeps the spare bytes and the rates of unmeasured samples as
    // well.
    EXPECT_EQ(encodeScanFile(*result.record), threeRegions());
}

TEST(ScanFile, FileEndingAfterTheCommentHasOffsetEnabled) {
    auto bytes = threeRegions();
    // The last byte is offsetEnabled, false in the fixture, so true can only be the default.
    bytes.pop_back();
    const auto result = parseScanFile(bytes);
    ASSERT_TRUE(result.record) << result.error;
    EXPECT_TRUE(result.record->offsetEnabled);
}

TEST(ScanFile, CommentEndsAtItsFirstZeroByte) {
    auto bytes = threeRegions();
    // The stored length is left alone, and offsetEnabled is still found after that full length,
    // not after the shortened text.
    bytes[commentSizeAt + 4 + 2] = 0; // "Gr\0..."
    const auto result = parseScanFile(bytes);
    ASSERT_TRUE(result.record);
    EXPECT_EQ(result.record->comment, "Gr");
    EXPECT_FALSE(result.record->offsetEnabled);
}

// Every way a file can be damaged is refused with the same message, without reading past
// the bytes given.
TEST(ScanFile, DamagedFilesAreRefused) {
    using Bytes = std::vector<std::uint8_t>;
    // The inner lambda captures by value because offset and with are gone once patch returns.
    auto patch = [](std::size_t offset, std::vector<std::uint8_t> with) {
        return [=](Bytes& b) { std::copy(with.begin(), with.end(), b.begin() + offset); };
    };
    auto setInt32 = [](std::size_t offset, std::int32_t v) {
        return [=](Bytes& b) { std::memcpy(b.data() + offset, &v, 4); };
    };
    // One byte follows the comment, so a length one too high still ends inside the file, and two
    // too high is the first to run past it.
    const std::size_t commentSize = int32At(threeRegions(), commentSizeAt);
    // The cases sit around the limits: at most 5 regions, currentRoi from -1 to the region count
    // less one, and a comment length of at least 1, since an empty comment still stores its zero.
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
    } cases[] = {
        {"other magic", patch(0, {'K', 'V', 'R', 'X'})},
        {"lower-case magic", patch(0, {'k', 'v', 'r', 'o'})},
        {"6 regions", patch(37, {6})},
        {"255 regions", patch(37, {255})},
        {"currentRoi 3 of 3", setInt32(50, 3)},
        {"currentRoi -2", setInt32(50, -2)},
        {"angular step 0", setInt32(13, 0)},
        {"angular step 3", setInt32(13, 3)},
        {"angular step 20", setInt32(13, 20)},
        {"range choice 11", patch(tailAt, {11})},
        {"comment length 0", setInt32(commentSizeAt, 0)},
        {"comment length -1", setInt32(commentSizeAt, -1)},
        {"comment length beyond the end", setInt32(commentSizeAt, commentSize + 2)},
        {"comment length huge", setInt32(commentSizeAt, 0x7FFFFFFF)},
        // Spans no arm can have; the first would keep a plot busy for minutes.
        {"end at 2^31 - 1", setInt32(9, 0x7FFFFFFF)},
        {"end beyond 16 bits", setInt32(9, 65536)},
        {"start beyond 16 bits", setInt32(5, -32769)},
        {"end before start", setInt32(9, 199)},
    };
    for (const auto& c : cases) {
        Bytes bytes = threeRegions();
        c.damage(bytes);
        const auto result = parseScanFile(bytes);
        EXPECT_FALSE(result.record) << c.what;
        EXPECT_EQ(result.error, "Wrong file format") << c.what;
    }
}

TEST(ScanFile, EverySpanOfSixteenBitPositionsStillReads) {
    // Accepted positions run from -32768 to 65535, and equal ends are allowed. The fixture's
    // regions lie outside some of these spans, which is no reason to refuse the file.
    const std::pair<std::int32_t, std::int32_t> spans[] = {
        {0, 3600}, {300, 300}, {-32768, -32000}, {0, 65535}, {-32768, 65535}};
    for (const auto& [start, end] : spans) {
        std::vector<std::uint8_t> bytes = threeRegions();
        std::memcpy(bytes.data() + 5, &start, 4);
        std::memcpy(bytes.data() + 9, &end, 4);
        const auto result = parseScanFile(bytes);
        ASSERT_TRUE(result.record) << start << ".." << end;
        EXPECT_EQ(result.record->endPos, end);
    }
}

TEST(ScanFile, FilesCutAnywhereAreRefused) {
    const auto& whole = threeRegions();
    std::vector<std::size_t> cuts;
    for (std::size_t n = 0; n <= samplesAt + 8; ++n)
        cuts.push_back(n);
    // 997 is not a multiple of the eight bytes of a sample, so the cuts fall at different places
    // within one while the test stays quick.
    for (std::size_t n = samplesAt + 8; n < tailAt; n += 997)
        cuts.push_back(n);
    for (std::size_t n = tailAt - 1; n < whole.size() - 1; ++n)
        cuts.push_back(n); // the last byte alone may be missing
    for (std::size_t n : cuts) {
        // A copy of exactly n bytes, so a read past the end is caught by the sanitizers too.
        const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + n);
        const auto result = parseScanFile(cut);
        EXPECT_FALSE(result.record) << "cut to " << n << " bytes";
        EXPECT_EQ(result.error, "Wrong file format") << "cut to " << n << " bytes";
    }
}

class ScanFileOnDisk : public TempDirTest {};

TEST_F(ScanFileOnDisk, WriteThenReadReproducesTheRecord) {
    trecdata r(10, -40, 2000, 7, 35);
    r.detectorVoltage = rate(404);
    r.tubeCurrent = rate(0.75);
    r.addRoi(-40, 100);
    r.addRoi(300, 301);
    r.selectRoi(1);
    r.setRangeChoice(4);
    r.radiator = 8;
    r.filter = 1;
    r.detectorPos = 17;
    r.filterThickness = rate(0.025);
    r.offsetEnabled = false;
    r.setComment("Kα Cu – ½ ‰");
    for (int k = 4; k < 2600; k += 10)
        r.storeReading(k, rate(k * 1.5));
    // The record covers indices up to 2040; this byte lies beyond them and still has to be saved.
    r.samples[2599].spare = 0x42;

    const std::string file = path("scan.rtg");
    ASSERT_TRUE(writeScanFile(r, file));
    EXPECT_FALSE(r.modified);
    EXPECT_EQ(r.fileName, file);

    const auto loaded = readScanFile(file);
    ASSERT_TRUE(loaded.record) << loaded.error;
    const trecdata& l = *loaded.record;
    EXPECT_EQ(l.fileName, file);
    EXPECT_FALSE(l.modified);
    EXPECT_EQ(l.startPos, r.startPos);
    EXPECT_EQ(l.endPos, r.endPos);
    EXPECT_EQ(l.angularStep, r.angularStep);
    EXPECT_EQ(l.dwellTime, r.dwellTime);
    EXPECT_EQ(l.angleOffset, r.angleOffset);
    EXPECT_EQ(l.detectorVoltage, r.detectorVoltage);
    EXPECT_EQ(l.tubeCurrent, r.tubeCurrent);
    EXPECT_EQ(l.roiCount, r.roiCount);
    // The file holds roiCount regions, so the slots after them are left out of the comparison.
    EXPECT_EQ(std::memcmp(l.rois.data(), r.rois.data(), sizeof(Roi) * r.roiCount), 0);
    EXPECT_EQ(l.currentRoi, r.currentRoi);
    EXPECT_EQ(l.rangeChoice, r.rangeChoice);
    EXPECT_EQ(l.scaleIndex, r.scaleIndex);
    EXPECT_EQ(l.radiator, r.radiator);
    EXPECT_EQ(l.filter, r.filter);
    EXPECT_EQ(l.detectorPos, r.detectorPos);
    EXPECT_EQ(l.filterThickness, r.filterThickness);
    EXPECT_EQ(l.offsetEnabled, r.offsetEnabled);
    EXPECT_EQ(l.comment, "K? Cu – ½ ‰"); // Windows-1252 has no alpha
    EXPECT_EQ(std::memcmp(l.samples.data(), r.samples.data(), sizeof(r.samples)), 0);
}

TEST_F(ScanFileOnDisk, MissingAndForeignFilesAreRefused) {
    EXPECT_FALSE(readScanFile(path("none.rtg")).record);
    EXPECT_NE(readScanFile(path("none.rtg")).error.find("none.rtg"), std::string::npos);

    test::writeBytes(path("short.rtg"), {'K', 'V', 'R'});
    test::writeBytes(path("text.rtg"), {'h', 'e', 'l', 'l', 'o', '\n'});
    for (const char* name : {"short.rtg", "text.rtg"})
        EXPECT_EQ(readScanFile(path(name)).error, "Wrong file format") << name;
    EXPECT_FALSE(readScanFile(dir.string()).record);
    // The reader has to stop by itself here, since the source has no end.
    EXPECT_EQ(readScanFile("/dev/zero").error, "Wrong file format") << "an endless source";
}

TEST_F(ScanFileOnDisk, FailedSaveNamesTheFileAndKeepsTheRecordModified) {
    trecdata r(1, 200, 2600, 0, 10);
    r.setComment("unsaved");
    const std::string file = path("no-such-dir/scan.rtg");
    const FileOutcome outcome = writeScanFile(r, file);
    EXPECT_FALSE(outcome);
    EXPECT_NE(outcome.error.find("scan.rtg"), std::string::npos);
    // The name is taken over even when saving fails, but the flag stays set.
    EXPECT_EQ(r.fileName, file);
    EXPECT_TRUE(r.modified);
}

// Runs f with writes beyond `limit` bytes failing (EFBIG), as on a full disk. Works for
// root too, which file permissions would not stop.
template <typename F> void withFileSizeLimit(rlim_t limit, F f) {
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going over the limit normally sends SIGXFSZ, which ends the process; ignored, it lets the
    // write fail with an error instead. The limit counts for the whole process, so it is put back
    // right after f.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit low = old;
    // Lowering the soft limit alone leaves the hard one in place, so the old value can be restored
    // without special rights.
    low.rlim_cur = limit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &low), 0);
    f();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
}

TEST_F(ScanFileOnDisk, FailedSaveKeepsThePreviousFile) {
    const std::string file = path("scan.rtg");
    trecdata first(1, 200, 2600, 0, 10);
    first.setComment("first");
    ASSERT_TRUE(writeScanFile(first, file));
    const auto before = readBytes(file);

    trecdata second(1, 200, 2600, 0, 10);
    second.setComment("second");
    FileOutcome outcome;
    // 4096 is well below the 20858 bytes of the smallest file, so the new contents cannot be
    // written in full. The outcome comes back through the capture because the helper returns
    // nothing.
    withFileSizeLimit(4096, [&] { outcome = writeScanFile(second, file); });

    EXPECT_FALSE(outcome);
    EXPECT_EQ(readBytes(file), before);
    EXPECT_TRUE(second.modified);
    EXPECT_EQ(second.fileName, file);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1)
        << "no temporary file is left behind";
}

TEST_F(ScanFileOnDisk, SaveReplacesTheOldFile) {
    const std::string file = path("scan.rtg");
    trecdata r(1, 200, 2600, 0, 10);
    ASSERT_TRUE(writeScanFile(r, file));
    r.setComment("longer now");
    ASSERT_TRUE(writeScanFile(r, file));
    EXPECT_EQ(readBytes(file), encodeScanFile(r));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

TEST_F(ScanFileOnDisk, SaveThroughASymbolicLinkReplacesTheFileItNames) {
    std::filesystem::create_directory(dir / "kept");
    const std::string real = path("kept/scan.rtg");
    trecdata r(1, 200, 2600, 0, 10);
    ASSERT_TRUE(writeScanFile(r, real));
    // These rights are narrower than a new file usually gets, so the comparison below shows
    // whether saving kept them.
    std::filesystem::permissions(real, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write);
    std::filesystem::create_symlink(real, path("link.rtg"));
    r.setComment("second");
    ASSERT_TRUE(writeScanFile(r, path("link.rtg")));
    // Swapping in a new file at the given path would replace the link itself, so the path has to
    // be resolved to its target first.
    EXPECT_TRUE(std::filesystem::is_symlink(path("link.rtg")));
    EXPECT_EQ(readBytes(real), encodeScanFile(r));
    EXPECT_EQ(std::filesystem::status(real).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(ScanFileOnDisk, SafetyWriteLeavesTheFileNameAlone) {
    trecdata r(1, 200, 2600, 0, 10);
    r.fileName = "/somewhere/else.rtg";
    r.storeReading(3, rate(9));
    // Unlike writeScanFile, this keeps fileName, but it does clear modified, and its output reads
    // back as an ordinary scan file.
    ASSERT_TRUE(writeRecordFile(r, path("safety.rtg")));
    EXPECT_EQ(r.fileName, "/somewhere/else.rtg");
    EXPECT_FALSE(r.modified);
    EXPECT_TRUE(readScanFile(path("safety.rtg")).record);
}

} // namespace
} // namespace kavro
