#include "core/Real6.h"
#include "scan/ScanExport.h"
#include "support/SmallDisk.h"
#include "support/TempDir.h"

#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <regex>

namespace kavro {
namespace {

using test::readBytes;

Real6 rate(double v) {
    return toReal6(v).value();
}

// Step 0.2 degree, readings at positions 200, 204 and 208; positions 201 .. 203 and so on
// are measured too, as parts of the readings' windows, but are not on the step.
std::unique_ptr<trecdata> threeReadings(std::int32_t startPos = 200) {
    auto r = std::make_unique<trecdata>(4, startPos, 2600, 0, 10);
    r->storeReading(200 - startPos, rate(10.5));
    r->storeReading(204 - startPos, rate(20.25));
    r->storeReading(208 - startPos, rate(30));
    return r;
}

std::string text(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

TEST(ScanText, RowsAreTheMeasuredPositionsOnTheStep) {
    struct Case {
        char separator;
        std::int32_t startPos;
        const char* expected;
    } cases[] = {
        {',', 200,
         "angle [deg]\tcounting rate [cps]\r\n10,00\t10,50\r\n10,20\t20,25\r\n10,40\t30,00\r\n"},
        {'.', 200,
         "angle [deg]\tcounting rate [cps]\r\n10.00\t10.50\r\n10.20\t20.25\r\n10.40\t30.00\r\n"},
        // A start off the step: sample 0 (position 199) is not exported.
        {'.', 199,
         "angle [deg]\tcounting rate [cps]\r\n10.00\t10.50\r\n10.20\t20.25\r\n10.40\t30.00\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scanText(*threeReadings(c.startPos), c.separator), c.expected) << c.startPos;
}

TEST(ScanText, RatesAreTheWindowMeans) {
    trecdata r(10, -40, 2600, 0, 10);
    r.storeReading(0, rate(100));  // positions -40 .. -36
    r.storeReading(5, rate(50));   // -39 .. -31: overwrites -39 .. -36
    r.storeReading(10, rate(1.5)); // -34 .. -26
    // Position -40 averages -40 .. -36 (100, 50, 50, 50, 50); -30 averages -34 .. -26.
    EXPECT_EQ(scanText(r, '.'), "angle [deg]\tcounting rate [cps]\r\n-2.00\t60.00\r\n"
                                "-1.50\t1.50\r\n");
}

TEST(ScanText, AStepOfZeroExportsEveryMeasuredPosition) {
    trecdata r(0, 200, 2600, 0, 10);
    r.storeReading(1, rate(5));
    r.storeReading(2, rate(6));
    EXPECT_EQ(scanText(r, '.'), "angle [deg]\tcounting rate [cps]\r\n10.05\t5.00\r\n"
                                "10.10\t6.00\r\n");
}

TEST(ScanText, EmptyRecordGivesTheTitleLineOnly) {
    trecdata r(1, 200, 2600, 0, 10);
    EXPECT_EQ(scanText(r, '.'), "angle [deg]\tcounting rate [cps]\r\n");
}

class ExportFiles : public test::TempDirTest {};

TEST_F(ExportFiles, TextFileHoldsTheTextAndLeavesTheRecordAlone) {
    auto r = threeReadings();
    r->fileName = "kept.rtg";
    const std::string file = path("scan.txt");
    ASSERT_TRUE(exportToText(*r, file, ','));
    EXPECT_EQ(text(readBytes(file)), scanText(*r, ','));
    EXPECT_TRUE(r->modified);
    EXPECT_EQ(r->fileName, "kept.rtg");
}

TEST_F(ExportFiles, UnwritableTargetsAreReported) {
    const auto r = threeReadings();
    const FileOutcome text = exportToText(*r, path("missing/scan.txt"), '.');
    EXPECT_FALSE(text);
    EXPECT_NE(text.error.find("scan.txt"), std::string::npos);
    const FileOutcome book = exportToExcel(*r, path("missing/scan.xlsx"));
    EXPECT_FALSE(book);
    EXPECT_NE(book.error.find("scan.xlsx"), std::string::npos);
}

// The sheet and the shared strings of a written workbook, read with python3's zipfile.
struct WorkbookParts {
    std::string sheet;
    std::string strings;
};
WorkbookParts readWorkbook(const std::string& workbook) {
    const std::string command =
        "python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
        "sys.stdout.write(z.read('xl/worksheets/sheet1.xml').decode() + '\\0' + "
        "z.read('xl/sharedStrings.xml').decode())\" '" +
        workbook + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return {};
    std::string out;
    std::array<char, 4096> chunk;
    while (std::size_t n = fread(chunk.data(), 1, chunk.size(), pipe))
        out.append(chunk.data(), n);
    EXPECT_EQ(pclose(pipe), 0) << "reading " << workbook;
    const auto split = out.find('\0');
    if (split == std::string::npos)
        return {out, {}};
    return {out.substr(0, split), out.substr(split + 1)};
}

// The cells of a worksheet as "A1=s:0" (shared string 0) or "B2=n:10.5" (number).
std::vector<std::string> cells(const std::string& sheetXml) {
    static const std::regex cell(
        R"re(<c r="([A-Z]+[0-9]+)"[^>]*?( t="s")?[^>]*><v>([^<]*)</v></c>)re");
    std::vector<std::string> out;
    for (std::sregex_iterator it(sheetXml.begin(), sheetXml.end(), cell), end; it != end; ++it)
        out.push_back((*it)[1].str() + ((*it)[2].matched ? "=s:" : "=n:") + (*it)[3].str());
    return out;
}

TEST_F(ExportFiles, WorkbookHoldsTitlesAndNumbers) {
    const std::string file = path("scan.xlsx");
    ASSERT_TRUE(exportToExcel(*threeReadings(), file));
    const auto [sheet, strings] = readWorkbook(file);
    const std::vector<std::string> expected{"A1=s:0",    "B1=s:1",     "A2=n:10",   "B2=n:10.5",
                                            "A3=n:10.2", "B3=n:20.25", "A4=n:10.4", "B4=n:30"};
    EXPECT_EQ(cells(sheet), expected);
    EXPECT_NE(sheet.find(R"(<col min="1" max="2" width="12.7109375")"), std::string::npos) << sheet;
    const auto angle = strings.find("<t>Angle [deg]</t>");
    const auto rate = strings.find("<t>counting rate [cps]</t>");
    EXPECT_NE(angle, std::string::npos) << strings;
    EXPECT_LT(angle, rate);
}

// The workbook's writer opens the temporary file itself; the old file's mode comes last.
TEST_F(ExportFiles, AWriteProtectedOldFileIsRefusedAndKept) {
    const auto readOnly = std::filesystem::perms::owner_read;
    for (const char* name : {"old.txt", "old.xlsx"}) {
        const std::string file = path(name);
        test::writeBytes(file, {'x'});
        std::filesystem::permissions(file, readOnly);
        const auto r = threeReadings();
        const FileOutcome outcome = std::string(name).ends_with(".txt")
                                        ? exportToText(*r, file, '.')
                                        : exportToExcel(*r, file);
        EXPECT_EQ(outcome.error, file + " is write-protected");
        EXPECT_EQ(readBytes(file), std::vector<std::uint8_t>{'x'}) << name;
    }
}

TEST_F(ExportFiles, EmptyRecordGivesAWorkbookWithTitlesOnly) {
    const std::string file = path("empty.xlsx");
    trecdata r(1, 200, 2600, 0, 10);
    ASSERT_TRUE(exportToExcel(r, file));
    const std::vector<std::string> expected{"A1=s:0", "B1=s:1"};
    EXPECT_EQ(cells(readWorkbook(file).sheet), expected);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

// libxlsxwriter makes each part in a temporary file and ignores a failed write: with /tmp
// full it made a workbook of empty parts and reported success. Its temporary files go beside
// the target now, and a workbook that did not come out whole is an error either way.
class FullTemporaryFolder : public test::SmallDiskTest {
protected:
    void SetUp() override {
        test::SmallDiskTest::SetUp();
        if (IsSkipped())
            return;
        test::writeBytes(path("scan.xlsx"), {'o', 'l', 'd'});
        fillLeaving(0);
        const char* old = std::getenv("TMPDIR");
        oldTmpdir_ = old ? std::optional<std::string>(old) : std::nullopt;
        ::setenv("TMPDIR", dir.c_str(), 1);
    }
    void TearDown() override {
        if (oldTmpdir_)
            ::setenv("TMPDIR", oldTmpdir_->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        std::filesystem::remove_all(home);
        test::SmallDiskTest::TearDown();
    }
    std::filesystem::path home = test::makeTempDir("kavro-home");
    std::optional<std::string> oldTmpdir_;
};

TEST_F(FullTemporaryFolder, AWorkbookIsWholeOrAnError) {
    const auto r = threeReadings();
    const std::string beside = (home / "scan.xlsx").string();
    test::writeBytes(beside, {'o', 'l', 'd'});
    ASSERT_TRUE(exportToExcel(*r, beside)) << "made in the target's own folder";
    EXPECT_EQ(cells(readWorkbook(beside).sheet).size(), 8u);

    const std::string onTheFullDisk = path("scan.xlsx");
    const FileOutcome refused = exportToExcel(*r, onTheFullDisk);
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.error.find(onTheFullDisk), std::string::npos) << refused.error;
    EXPECT_EQ(readBytes(onTheFullDisk), (std::vector<std::uint8_t>{'o', 'l', 'd'}));

    EXPECT_EQ(excelBytes(*r), std::nullopt) << "a download with no target folder of its own";
}

} // namespace
} // namespace kavro
