// kavro-cli's experiments: `fit` on saved scalar tables, `analyse --duane-hunt` on scans of
// the continuum, and `scalar` stepping a series with --fit on the simulator.
#include "analysis/DuaneHunt.h"
#include "scalar/ScalarTable.h"
#include "scan/ScanFile.h"
#include "sim/Poisson.h"
#include "support/ExperimentData.h"
#include "support/Processes.h"
#include "support/SimulatedSpectra.h"

#include <gtest/gtest.h>
#include <random>

namespace kavro {
namespace {

using test::runCli;

// The helpers write an input file and return its full path, so a call can stand directly in an
// argument list. Their EXPECT failures are recorded but do not stop the test.
class ExperimentCommands : public test::TempDirTest {
protected:
    test::CliRun run(const std::vector<std::string>& args) const { return runCli(args, dir); }

    // A plateau series over 280..760 V saved as the scalar window saves it, from `from` on.
    std::string savePlateauTable(const std::string& name, double from, double to) {
        // The fixed seed gives the same counts on each run. The generator starts afresh on each
        // call, so a table does not depend on those saved before it.
        std::mt19937_64 rng(7);
        ScalarTable table;
        // Both ends are included, and steps of 20 are exact in a double. 280 to 500 gives 12 rows
        // and 520 to 760 gives 13, so two tables join into one series without a repeated voltage.
        for (double hv = from; hv <= to; hv += 20) {
            // The rate times 10 is the count expected in 10 s. It is scattered as a Poisson count
            // and divided by 10 again, which agrees with the --count-time 10 given to the fit.
            const double rate = double(poissonSample(rng, test::plateauRateCps(hv) * 10)) / 10;
            table.appendResult({std::to_string(int(hv)) + " ", "N/A", "none", "E. S. 20", "0", 80},
                               rate, '.');
        }
        EXPECT_TRUE(table.exportTableToText(path(name)));
        return path(name);
    }

    // The voltage that shapes the spectrum and the comment are separate, so a scan can be saved
    // whose comment does not tell its voltage.
    std::string saveContinuum(double kv, const std::string& comment, const std::string& name) {
        const analysis::Spectrum s = test::countedScan(
            [kv](double a) { return test::continuumCps(a, kv); }, 4, 20, 0.1, 2.0, 11);
        auto record = test::recordOf(s);
        record->comment = comment;
        EXPECT_TRUE(writeScanFile(*record, path(name)));
        return path(name);
    }
};

TEST_F(ExperimentCommands, FitReadsTablesOfSeveralSessionsAndNamesItsFigures) {
    // One series saved in two sessions: the fit takes the rows of both.
    const std::string first = savePlateauTable("monday.txt", 280, 500);
    const std::string second = savePlateauTable("tuesday.txt", 520, 760);
    const auto json = run({"fit", "plateau", first, second, "--count-time", "10", "--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    for (const char* key : {R"("workingV":)", R"("plateauStartV":)", R"("plateauEndV":)",
                            R"("slopePercentPer100V":)", R"("uSlopePercentPer100V":)"})
        EXPECT_NE(json.out.find(key), std::string::npos) << key << " in " << json.out;
    const auto text = run({"fit", "plateau", first, second});
    ASSERT_EQ(text.status, 0) << text.err;
    // rfind with position 0 can match only at the start, so this demands that the output begins
    // with the text.
    EXPECT_EQ(text.out.rfind("Plateau 400 to 640 V, slope ", 0), 0u) << text.out;

    // 280, 300, 320 and 340 V make 4 rows, one fewer than the fit needs.
    const auto tooFew = run({"fit", "plateau", savePlateauTable("short.txt", 280, 340)});
    EXPECT_EQ(tooFew.status, 1);
    EXPECT_NE(tooFew.err.find("5 different detector HVs; the table has 4"), std::string::npos)
        << tooFew.err;
    // A misspelt kind of fit is a fault in the command line and gives 2, while a table that is too
    // small gives 1.
    const auto unknown = run({"fit", "plateaux", first});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("expected one of plateau, attenuation, dead-time"),
              std::string::npos);
    // The rows differ only in voltage and rate, so the whole table holds a single tube current.
    const auto deadTime = run({"fit", "dead-time", first});
    EXPECT_EQ(deadTime.status, 1);
    EXPECT_NE(deadTime.err.find("3 different tube currents; the table has 1"), std::string::npos)
        << deadTime.err;
    const auto missing = run({"fit", "plateau", path("none.txt")});
    EXPECT_EQ(missing.status, 1);
}

TEST_F(ExperimentCommands, DuaneHuntTakesTheVoltageGivenOrTheCommentsAndGivesPlanck) {
    const std::string at25 = saveContinuum(25, "continuum", "u25.rtg");
    const std::string at35 = saveContinuum(35, "NaCl, 35 kV, 1 mA", "u35.rtg");
    // The first scan's comment has no voltage, so the 25: prefix supplies it; the second takes 35
    // from its comment. "planckJs":6.6 is only the start of the number, so digits from 6.60 to
    // just under 6.70 pass, around the known 6.626e-34 J s.
    const auto json = run({"analyse", "--duane-hunt", "25:" + at25, at35, "--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    for (const char* key : {R"("lambdaMinPm":)", R"("uLambdaMinPm":)", R"("planckJs":6.6)",
                            R"("uPlanckJs":)", R"("tubeVoltageKv":35)"})
        EXPECT_NE(json.out.find(key), std::string::npos) << key << " in " << json.out;

    const auto noVoltage = run({"analyse", "--duane-hunt", at25});
    EXPECT_EQ(noVoltage.status, 1);
    EXPECT_NE(noVoltage.err.find("no tube voltage: give it as KV:"), std::string::npos)
        << noVoltage.err;
    // The limiting wavelength goes as one over the voltage, so zero has to be refused before the
    // division.
    const auto zero = run({"analyse", "--duane-hunt", "0:" + at25});
    EXPECT_EQ(zero.status, 1);
    EXPECT_NE(zero.err.find("a tube voltage of 0.0 kV gives no limit"), std::string::npos);
    // One scan still gives its own limit, so the command succeeds and only explains why the
    // constant is missing.
    const auto one = run({"analyse", "--duane-hunt", at35});
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_NE(one.out.find("Planck's constant needs scans at two tube voltages or more."),
              std::string::npos);
}

TEST_F(ExperimentCommands, ScalarStepsTheHvSeriesAndFitsThePlateau) {
    // 300 to 520 in steps of 20 is (520 - 300) / 20 + 1 = 12 settings, so row 12 has to show 520.
    const auto r = run({"scalar", "--simulate", "--count-time", "0.5", "--hv", "300:520:20",
                        "--fit", "--out", path("series.txt")});
    ASSERT_EQ(r.status, 0) << r.err;
    // 12 steps of 20 V, each a row, then the plateau's line.
    EXPECT_NE(r.out.find("\n12\t520 \t"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nPlateau "), std::string::npos) << r.out;
    // The steps pass 520 and the next is 540, so the message names the first voltage over the
    // limit, not the end of the range at 760.
    const auto aboveLimit = run({"scalar", "--simulate", "--hv", "300:760:20"});
    EXPECT_EQ(aboveLimit.status, 1);
    EXPECT_NE(aboveLimit.err.find("HV 540 V is above the apparatus's HV limit of 520 V"),
              std::string::npos)
        << aboveLimit.err;
    const auto twoSeries = run({"scalar", "--simulate", "--hv", "300:520:20", "--radiator", "all"});
    EXPECT_EQ(twoSeries.status, 1);
    // A step of 0 would never get from 0 to 0.1.
    const auto badStep = run({"scalar", "--simulate", "--thickness", "0:0.1:0"});
    EXPECT_EQ(badStep.status, 1);
    EXPECT_NE(badStep.err.find("the step must be above 0"), std::string::npos);
}

} // namespace
} // namespace kavro
