#include "analysis/PeakTable.h"
#include "core/NumberText.h"
#include "scan/ScanFile.h"
#include "support/Processes.h"
#include "support/SimulatedSpectra.h"

#include <gtest/gtest.h>

namespace kavro {
namespace {

using test::runCli;

constexpr int nickel = 6; // filterNames index

class AnalyseCommand : public test::TempDirTest {
protected:
    // A simulated scan saved as a scan file; the library's evaluation of what was saved.
    analysis::Evaluation save(const PhysicalSetup& setup, double from, double to,
                              const std::string& name) {
        auto record = test::recordOf(test::simulatedScan(setup, from, to, 0.1, 1.0, 1));
        EXPECT_TRUE(writeScanFile(*record, path(name)));
        return analysis::evaluate(analysis::spectrumOf(*record), {});
    }
    test::CliRun run(const std::vector<std::string>& args) const { return runCli(args, dir); }
};

TEST_F(AnalyseCommand, PrintsTheLibrarysFiguresAsATableAndAsJson) {
    const analysis::Evaluation e = save({}, 20, 70, "nacl.rtg");
    ASSERT_EQ(e.peaks.size(), 4u);

    const auto text = run({"analyse", path("nacl.rtg")});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find(path("nacl.rtg") + ": 4 peaks (NaCl (200), d = 282.01 pm; anode Cu; "
                                                "every order; without filter)\n"),
              std::string::npos)
        << text.out;
    // One code path: the very table the window and the exports are made from.
    EXPECT_NE(text.out.find(analysis::peakTableText(e, '.')), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("\nCu Kα, n = 1   31.7"), std::string::npos) << text.out;
    const auto wide = run({"analyse", "--wide", path("nacl.rtg")});
    ASSERT_EQ(wide.status, 0) << wide.err;
    EXPECT_NE(wide.out.find(analysis::peakTableText(e, '.', analysis::TableWidth::wide)),
              std::string::npos)
        << wide.out;

    const auto json = run({"analyse", "--json", path("nacl.rtg")});
    ASSERT_EQ(json.status, 0) << json.err;
    // Reals in their shortest round-trip form.
    EXPECT_EQ(json.out.rfind(R"x({"crystal":"NaCl (200)","spacingPm":282.01,)x"
                             R"("order":"auto","scans":[{"file":)",
                             0),
              0u)
        << json.out;
    EXPECT_NE(json.out.find(R"("conditions":{"startDeg":20,"endDeg":70,"stepDeg":0.1,"dwellS":1,)"),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find(R"("measuredFromDeg":20,"measuredToDeg":70,"measuredPositions":501})"),
              std::string::npos)
        << json.out;
    for (const analysis::Peak& p : e.peaks) {
        const std::string centre = R"("centreDeg":)" + toFileText(p.centreDeg) + ",";
        EXPECT_NE(json.out.find(R"({"line":")" + p.line->label() + "\"," + centre),
                  std::string::npos)
            << centre << json.out;
        EXPECT_EQ(std::stod(toFileText(p.centreDeg)), p.centreDeg);
    }
    EXPECT_NE(json.out.find(R"("identification":{"anode":"Cu","line":"Kα","order":2,)"),
              std::string::npos);
}

TEST_F(AnalyseCommand, OptionsChooseCrystalOrderAndAnode) {
    save({}, 25, 35, "first.rtg");
    // Read as LiF in first order with a molybdenum anode, nothing matches.
    const auto other =
        run({"analyse", "--crystal", "lif", "--order", "1", "--anode", "mo", path("first.rtg")});
    ASSERT_EQ(other.status, 0) << other.err;
    EXPECT_NE(
        other.out.find("2 peaks (LiF (200), d = 201.40 pm; anode Mo; order 1; without filter)"),
        std::string::npos)
        << other.out;
    EXPECT_EQ(other.out.find("Cu K"), std::string::npos);
    EXPECT_EQ(other.out.find("fitted to"), std::string::npos) << "no spacing";
    const auto typed = run({"analyse", "--spacing", "282.01", path("first.rtg")});
    ASSERT_EQ(typed.status, 0) << typed.err;
    EXPECT_NE(typed.out.find("2 peaks (d = 282.01 pm; anode Cu;"), std::string::npos) << typed.out;
    EXPECT_NE(typed.out.find("Cu Kβ1, n = 1"), std::string::npos) << typed.out;
}

TEST_F(AnalyseCommand, WithAFilteredScanGivesTransmissionAndEdge) {
    PhysicalSetup filtered;
    filtered.filter = nickel;
    filtered.filterThicknessMm = 0.02;
    save({}, 20, 40, "open.rtg");
    save(filtered, 20, 40, "ni.rtg");
    const auto r = run({"analyse", path("open.rtg"), path("ni.rtg")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Transmission " + path("ni.rtg") + " (Ni filter) / " + path("open.rtg") +
                         " (without filter) at 201 positions\n  Cu Kβ1, n = 1, 139.2 pm: T = 0.0"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Ni K edge (8.333 keV)\n"), std::string::npos) << r.out;
    const auto json = run({"analyse", "--json", path("open.rtg"), path("ni.rtg")});
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_NE(json.out.find(R"("element":"Ni","tabulatedKeV":8.333})"), std::string::npos)
        << json.out;
    // The curve itself: one transmission a position, from 20°.
    EXPECT_NE(json.out.find(R"("positions":201,)"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find(R"("armAngleDeg":[20,20.1,20.2,)"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find(R"(,"transmission":[0.)"), std::string::npos) << json.out;
}

TEST_F(AnalyseCommand, PairsByTheRecordedFilterAndFitsMoseleysLawFromSeveralEdges) {
    constexpr int copper = 7;
    save({}, 20, 40, "open.rtg");
    save({.filter = nickel, .filterThicknessMm = 0.02}, 20, 40, "ni.rtg");
    save({.filter = copper, .filterThicknessMm = 0.02}, 20, 40, "cu.rtg");
    // Given filtered first: the record without a filter is the open one.
    const auto pair = run({"analyse", path("ni.rtg"), path("open.rtg")});
    ASSERT_EQ(pair.status, 0) << pair.err;
    EXPECT_NE(pair.out.find("Transmission " + path("ni.rtg") + " (Ni filter) / " +
                            path("open.rtg") + " (without filter)"),
              std::string::npos)
        << pair.out;
    EXPECT_EQ(pair.out.find("T > 1"), std::string::npos) << pair.out;
    EXPECT_EQ(pair.err, "");
    // Two filtered scans make no pair: said, and no transmission printed.
    const auto filters = run({"analyse", path("cu.rtg"), path("ni.rtg")});
    ASSERT_EQ(filters.status, 0) << filters.err;
    EXPECT_NE(filters.err.find("warning: every scan records a filter"), std::string::npos)
        << filters.err;
    EXPECT_EQ(filters.out.find("Transmission"), std::string::npos) << filters.out;
    EXPECT_NE(filters.out.find("; Cu filter)"), std::string::npos) << filters.out;

    const auto law =
        run({"analyse", "--moseley", path("cu.rtg"), path("open.rtg"), path("ni.rtg")});
    ASSERT_EQ(law.status, 0) << law.err;
    EXPECT_NE(law.out.find("K edges against " + path("open.rtg") + "\n  " + path("cu.rtg") +
                           ": Cu (Z = 29), E = 8.9"),
              std::string::npos)
        << law.out;
    EXPECT_NE(law.out.find(path("ni.rtg") + ": Ni (Z = 28), E = 8.3"), std::string::npos)
        << law.out;
    EXPECT_NE(law.out.find("√E = a (Z − σ): a = "), std::string::npos) << law.out;
    const auto json =
        run({"analyse", "--moseley", "--json", path("open.rtg"), path("ni.rtg"), path("cu.rtg")});
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_NE(json.out.find(R"("element":"Ni","z":28,)"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find(R"("fit":{"slopeSqrtEv":)"), std::string::npos) << json.out;
    // One filtered scan is no line.
    EXPECT_EQ(run({"analyse", "--moseley", path("open.rtg"), path("ni.rtg")}).status, 2);
}

TEST_F(AnalyseCommand, DrawsTheEvaluationWithItsLabelledPeaks) {
    save({}, 25, 35, "s.rtg");
    for (const char* picture : {"s.svg", "s.png", "s.pdf"}) {
        const auto r = run({"analyse", path("s.rtg"), "--plot", path(picture)});
        ASSERT_EQ(r.status, 0) << picture << r.err;
        EXPECT_EQ(r.err, "");
    }
    // The SVG writer splits a label into runs of one font each.
    const std::string svg = test::readText(path("s.svg"));
    std::string texts;
    for (auto at = svg.find("<text"); at != std::string::npos; at = svg.find("<text", at + 1)) {
        const auto begin = svg.find('>', at) + 1;
        texts += svg.substr(begin, svg.find("</text>", begin) - begin);
    }
    EXPECT_NE(texts.find("Cu Kα, n = 1, 154.2 pm"), std::string::npos) << texts;
    EXPECT_EQ(test::readText(path("s.png")).substr(1, 3), "PNG");
    EXPECT_EQ(test::readText(path("s.pdf")).substr(0, 5), "%PDF-");
}

TEST_F(AnalyseCommand, SaysWhichDeadTimeModelCorrectedTheRates) {
    save({}, 25, 35, "s.rtg");
    struct Case {
        std::vector<std::string> model;
        const char* note;
        const char* json;
    };
    for (const Case& c : {
             Case{{},
                  "dead-time correction for a non-paralysable counter, n = m / (1 − mτ)",
                  R"("deadTimeModel":"non-paralysable")"},
             Case{{"--dead-time-model", "Paralysable"},
                  "dead-time correction for a paralysable counter, m = n e^(−nτ)",
                  R"("deadTimeModel":"paralysable")"},
         }) {
        for (bool json : {false, true}) {
            std::vector<std::string> args{"analyse", path("s.rtg"), "--dead-time", "100"};
            args.insert(args.end(), c.model.begin(), c.model.end());
            if (json)
                args.push_back("--json");
            const auto r = run(args);
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_NE(r.out.find(c.note), std::string::npos) << r.out;
            if (json) {
                EXPECT_NE(r.out.find(c.json), std::string::npos) << r.out;
                EXPECT_NE(r.out.find(R"("notices":[")"), std::string::npos) << r.out;
            }
        }
    }
    const auto none = run({"analyse", path("s.rtg"), "--json"});
    EXPECT_NE(none.out.find(R"("deadTimeModel":null,"otherReading":null,"notices":[)"),
              std::string::npos)
        << none.out;
}

TEST_F(AnalyseCommand, RefusesBadArgumentsWithTheUsualStatuses) {
    save({}, 25, 35, "s.rtg");
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    for (const Case& c : {
             Case{{"--crystal", "quartz"},
                  1,
                  "--crystal quartz: expected one of NaCl, LiF, KBr, Si, HOPG"},
             Case{{"--crystal", "LiF", "--spacing", "200"}, 2, "--crystal"},
             Case{{"--spacing", "-3"}, 1, "--spacing must lie between 10 and 10000 pm"},
             Case{{"--anode", "Pb"}, 1, "--anode Pb: expected one of Cu, Mo, Fe, Co, Ag, W"},
             Case{{"--order", "4"}, 1, "--order 4: expected one of auto, 1, 2, 3"},
             Case{{"--plot", "out.jpg"}, 1, "the picture must be a .png, .svg or .pdf file"},
             Case{{"--dead-time", "-5"}, 1, "--dead-time must lie between 0 and 10000 µs"},
             Case{{"--dead-time-model", "dead"},
                  1,
                  "--dead-time-model dead: expected one of non-paralysable, paralysable"},
             Case{{path("missing.rtg")}, 1, "missing.rtg"},
             Case{{path("s.rtg"), path("s.rtg")}, 2, "too many file names"},
         }) {
        std::vector<std::string> args{"analyse", path("s.rtg")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = run(args);
        EXPECT_EQ(r.status, c.status) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // A record of no dwell time is no measurement: refused by name, never taken as 1 s.
    auto record = test::recordOf(test::simulatedScan({}, 25, 35, 0.1, 1.0, 1));
    record->dwellTime = 0;
    ASSERT_TRUE(writeScanFile(*record, path("nodwell.rtg")));
    const auto refused = run({"analyse", path("nodwell.rtg")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("nodwell.rtg: The dwell time is 0.00 s"), std::string::npos)
        << refused.err;
    EXPECT_EQ(refused.out, "");
}

TEST_F(AnalyseCommand, ScanSendsTheFilterAsTheScalarWindowDoes) {
    const auto refused = run({"scan", "--simulate", "--filter", "Pb", "--out", path("x.rtg")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("--filter Pb: expected one of none, V, Cr"), std::string::npos)
        << refused.err;

    const auto r = run({"scan", "--simulate", "--settings", path("rtg.ini"), "--roi", "45:45.5",
                        "--res", "0.5", "--dwell", "0.1", "--filter", "ni", "--thickness", "0.02",
                        "--out", path("ni.rtg")});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto record = readScanFile(path("ni.rtg")).record;
    ASSERT_TRUE(record);
    EXPECT_EQ(record->filter, nickel);
    EXPECT_NEAR(fromReal6(record->filterThickness), 0.02, 1e-9);
}

} // namespace
} // namespace kavro
