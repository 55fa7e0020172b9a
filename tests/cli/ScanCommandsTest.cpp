#include "core/Real6.h"
#include "scan/ScanFile.h"
#include "support/Processes.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <gtest/gtest.h>

namespace kavro {
namespace {

using test::readText;
using test::runCli;

const std::string threeRegions = std::string(KAVRO_TEST_DATA) + "/three_regions.rtg";

class ScanCommands : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kavro-cli-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    test::CliRun run(const std::vector<std::string>& args) const { return runCli(args, dir); }

    // The rates of a short simulated scan over Mo K-alpha1 on LiF in second order (41.24
    // degrees, from Bearden's wavelength and the CRC's spacing) with the arm's zero 0.15
    // degrees off.
    std::vector<double> moScanRates(const std::string& seed) const {
        const std::string file = path("mo" + seed + ".rtg");
        const auto r =
            run({"scan",          "--simulate", "--settings", path("rtg.ini"), "--sim-anode", "Mo",
                 "--sim-crystal", "LiF",        "--sim-zero", "0.15",          "--seed",      seed,
                 "--roi",         "41.1:41.6",  "--res",      "0.05",          "--dwell",     "0.2",
                 "--out",         file});
        EXPECT_EQ(r.status, 0) << r.err;
        const auto record = readScanFile(file).record;
        std::vector<double> rates;
        for (std::int32_t position = 822; record && position <= 832; ++position)
            if (record->isMeasured(position))
                rates.push_back(record->rawRate(record->sampleIndex(position)));
        return rates;
    }

    std::filesystem::path dir;
};

// The arm travels in real time to the region: two short scans, both seeded, so the outcome
// is the same on every run (the simulator's own tests show a seed repeats its readings).
TEST_F(ScanCommands, SimulateTakesTheSimulatedUnitsOptions) {
    const auto rates = moScanRates("5");
    ASSERT_EQ(rates.size(), 11u);
    const auto top = std::max_element(rates.begin(), rates.end()) - rates.begin();
    EXPECT_NEAR(41.1 + 0.05 * double(top), 41.242 + 0.15, 0.1);
    EXPECT_GT(rates[top], 2 * *std::min_element(rates.begin(), rates.end()))
        << "Cu on NaCl has no line here";
    EXPECT_NE(moScanRates("6"), rates) << "another seed, other readings";
}

TEST_F(ScanCommands, ShowPrintsTheRecordForAPerson) {
    const auto r = run({"show", threeRegions});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    for (const char* line : {
             "Span            10.00 deg to 130.00 deg (positions 200 to 2600)\n",
             "Angular step    0.20 deg\n",
             "Dwell time      2.0 s\n",
             "Detector HV     380 V\n",
             "Radiator        Cu\n",
             "Filter          Mn, 0.5 mm\n",
             "Detector        E. S. 18\n",
             "Regions         3\n",
             "  2 (shown)     40.00 deg to 50.00 deg\n",
             "Comment         Grüße – 5 µA\n",
             "Samples         9 measured, from 19.95 deg to 139.95 deg\n",
             "Export rows     2\n",
         })
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "in\n" << r.out;
}

TEST_F(ScanCommands, ShowJsonGivesEveryField) {
    const auto r = run({"show", "--json", threeRegions});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              R"({"roiCount":3,"currentRoi":1,"rois":[[400,600],[800,1000],[1500,1700]],)"
              R"("startPos":200,"endPos":2600,"angularStep":4,"dwellTime":20,"angleOffset":-3,)"
              R"("detectorVoltage":380,"tubeCurrent":80,"rangeChoice":0,"scaleIndex":0,)"
              R"("radiator":7,"filter":3,"detectorPos":5,"filterThickness":0.5,)"
              R"("comment":"Grüße – 5 µA","offsetEnabled":false,"samples":[)"
              R"([199,50,1,0],[200,50,1,0],[201,50,1,90],[202,50,1,0],[203,123.5,1,0],)"
              R"([204,123.5,1,0],[205,123.5,1,0],[206,123.5,1,0],[1000,2,0,1],[2599,0.5,1,255]]})"
              "\n");
}

TEST_F(ScanCommands, ShowJsonEscapesTheCommentAndKeepsEveryDigit) {
    trecdata record(1, 200, 2600, 0, 10);
    record.setComment("say \"hi\"\\\r\n\ttab\x01 é");
    const Real6 third = toReal6(1.0 / 3).value();
    record.storeReading(7, third);
    record.tubeCurrent = toReal6(0.1).value();
    ASSERT_TRUE(writeScanFile(record, path("odd.rtg")));

    const auto r = run({"show", "--json", path("odd.rtg")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(R"("comment":"say \"hi\"\\\r\n\ttab\u0001 é")"), std::string::npos)
        << r.out;
    // The printed reals read back as the very values the file holds.
    auto valueAfter = [&](const std::string& key) {
        const auto at = r.out.find(key);
        EXPECT_NE(at, std::string::npos) << key;
        double v = 0;
        const char* first = r.out.data() + at + key.size();
        std::from_chars(first, r.out.data() + r.out.size(), v);
        return v;
    };
    EXPECT_EQ(valueAfter("[7,"), fromReal6(third));
    EXPECT_EQ(valueAfter("\"tubeCurrent\":"), fromReal6(record.tubeCurrent));
    EXPECT_NE(r.out.find("\"samples\":[[7,"), std::string::npos) << "one sample only";
    EXPECT_NE(r.out.find("]]}"), std::string::npos);
}

TEST_F(ScanCommands, AnOlderFileWithoutTheOffsetByteShowsAndExports) {
    const std::string older = std::string(KAVRO_TEST_DATA) + "/no_offset_byte.rtg";
    const auto json = run({"show", "--json", older});
    ASSERT_EQ(json.status, 0) << json.err;
    for (const char* part : {
             R"({"roiCount":0,"currentRoi":-1,"rois":[],"startPos":-40,"endPos":2559,)"
             R"("angularStep":10,"dwellTime":5,)",
             R"("rangeChoice":2,"scaleIndex":1,)",
             R"("comment":"","offsetEnabled":true,"samples":[[36,12.5,1,0],)",
         })
        EXPECT_NE(json.out.find(part), std::string::npos) << part << " in\n" << json.out;
    const auto text = run({"export", older, path("older.txt")});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(readText(path("older.txt")),
              "angle [deg]\tcounting rate [cps]\r\n0.00\t12.50\r\n0.50\t40.00\r\n"
              "1.00\t7.25\r\n");
}

TEST_F(ScanCommands, ExportWritesTextWithTheChosenSeparator) {
    struct Case {
        std::vector<std::string> options;
        const char* expected;
    } cases[] = {
        {{}, "angle [deg]\tcounting rate [cps]\r\n20.00\t50.00\r\n20.20\t123.50\r\n"},
        {{"--decimal-separator", ","},
         "angle [deg]\tcounting rate [cps]\r\n20,00\t50,00\r\n20,20\t123,50\r\n"},
        {{"--decimal-separator=;"},
         "angle [deg]\tcounting rate [cps]\r\n20;00\t50;00\r\n20;20\t123;50\r\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"export"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), {threeRegions, path("out.TXT")});
        const auto r = run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(readText(path("out.TXT")), c.expected);
    }
}

TEST_F(ScanCommands, ExportWritesAWorkbook) {
    const auto r = run({"export", threeRegions, path("out.xlsx")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(readText(path("out.xlsx")).substr(0, 2), "PK"); // a zip; cells in test_scan
}

TEST_F(ScanCommands, BadInputGivesOneLineAndAFailureStatus) {
    const auto whole = readText(threeRegions);
    std::ofstream(path("cut.rtg"), std::ios::binary) << whole.substr(0, 20000);
    std::ofstream(path("notes.rtg"), std::ios::binary) << "some notes\n";
    std::ofstream(path("empty.rtg"), std::ios::binary);
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    } cases[] = {
        {{"show", path("missing.rtg")}, 1, "missing.rtg: No such file or directory"},
        {{"show", path("notes.rtg")}, 1, "notes.rtg: Wrong file format"},
        {{"show", "--json", path("empty.rtg")}, 1, "empty.rtg: Wrong file format"},
        {{"show", path("cut.rtg")}, 1, "cut.rtg: Wrong file format"},
        {{"show", dir.string()}, 1, "Is a directory"},
        {{"show", "--yaml", threeRegions}, 2, "unknown option '--yaml'"},
        {{"show"}, 2, "missing file name"},
        {{"show", threeRegions, threeRegions}, 2, "too many file names"},
        {{"export", path("cut.rtg"), path("a.txt")}, 1, "cut.rtg: Wrong file format"},
        {{"export", threeRegions, path("no/a.txt")}, 1, "no/a.txt: No such file or directory"},
        {{"export", threeRegions, path("no/a.xlsx")}, 1, "no/a.xlsx: No such file or directory"},
        {{"export", threeRegions, path("a.csv")}, 1, "must end in .txt or .xlsx"},
        {{"export", "-x", threeRegions, path("a.txt")}, 2, "unknown option '-x'"},
        {{"export", threeRegions, path("a.txt"), "--decimal-separator"}, 2, "needs a value"},
        {{"export", "--decimal-separator", ".,", threeRegions, path("a.txt")},
         1,
         "one punctuation"},
        {{"export", threeRegions}, 2, "missing file name"},
    };
    for (const auto& c : cases) {
        const auto r = run(c.args);
        SCOPED_TRACE(c.args.size() > 1 ? c.args[0] + " " + c.args[1] : c.args[0]);
        ASSERT_TRUE(r.exited) << "kavro-cli crashed";
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.err.rfind("kavro-cli ", 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_FALSE(std::filesystem::exists(path("a.txt")));

    const auto full = runCli({"show", threeRegions}, dir, "/dev/full");
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "kavro-cli show: cannot write the output: No space left on device\n");
}

} // namespace
} // namespace kavro
