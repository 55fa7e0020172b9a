#include "core/Elements.h"
#include "support/Processes.h"
#include "support/TempDir.h"
#include "support/XlsxReader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace kavro::test {
namespace {

class MoseleyEndToEnd : public TempDirTest {};

// Radiator name -> counting rate, from a text export.
std::map<std::string, double> ratesByRadiator(const std::string& text) {
    std::map<std::string, double> rates;
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line); // the header
    while (std::getline(lines, line)) {
        std::vector<std::string> cells;
        std::istringstream row(line);
        for (std::string cell; std::getline(row, cell, '\t');)
            cells.push_back(cell);
        if (cells.size() == 8)
            rates[cells[2]] = std::stod(cells[7]);
    }
    return rates;
}

// The lesson measured from a script: every radiator without filter and through each
// filter. Below a filter's K edge (radiator Z + 1) its line passes; just above (Z + 2) the
// filter absorbs it.
TEST_F(MoseleyEndToEnd, EachFilterPassesTheLineBelowItsKEdgeAndStopsTheOneAbove) {
    struct Run {
        std::string filter;
        std::filesystem::path folder;
        pid_t pid = -1;
    };
    std::vector<Run> runs;
    for (auto filter : filterNames) {
        Run run{std::string(filter), dir / std::string(filter)};
        std::filesystem::create_directories(run.folder);
        std::vector<std::string> args{"scalar",       "--simulate",
                                      "--count-time", "0.5",
                                      "--hv",         "500",
                                      "--radiator",   "all",
                                      "--filter",     run.filter,
                                      "--thickness",  "0.02",
                                      "--settings",   (run.folder / "rtg.ini").string(),
                                      "--out",        (run.folder / "rates.txt").string()};
        if (run.filter == "none")
            args.insert(args.end(), {"--moseley", (run.folder / "moseley.xlsx").string()});
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string err = (run.folder / "stderr").string();
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT, 0644);
        // The runs are independent simulators that mostly wait: side by side they take
        // the time of one.
        run.pid = spawnCli(args, run.folder, &actions);
        posix_spawn_file_actions_destroy(&actions);
        runs.push_back(run);
    }
    std::map<std::string, std::map<std::string, double>> rates;
    for (const Run& run : runs) {
        ASSERT_EQ(exitStatusOf(run.pid), 0)
            << run.filter << ": " << readText(run.folder / "stderr");
        rates[run.filter] = ratesByRadiator(readText(run.folder / "rates.txt"));
        ASSERT_EQ(rates[run.filter].size(), elementLines.size()) << run.filter;
    }

    const auto& open = rates.at("none");
    for (std::size_t f = 0; f + 2 < elementLines.size(); ++f) {
        const std::string filter(elementLines[f].symbol);
        const std::string below(elementLines[f + 1].symbol), above(elementLines[f + 2].symbol);
        const double passed = rates.at(filter).at(below) / open.at(below);
        const double stopped = rates.at(filter).at(above) / open.at(above);
        EXPECT_GE(passed, 3 * stopped)
            << filter << " filter: " << below << " " << passed << ", " << above << " " << stopped;
    }

    // The unfiltered series in the Moseley's-law workbook, rows 6 to 13.
    const auto cells =
        XlsxReader((dir / "none" / "moseley.xlsx").string()).cells("xl/worksheets/sheet1.xml");
    for (std::size_t r = 0; r < elementLines.size(); ++r) {
        const std::string name(elementLines[r].symbol);
        EXPECT_EQ(cells.at("D" + std::to_string(6 + r)).number(), open.at(name)) << name;
    }
}

} // namespace
} // namespace kavro::test
