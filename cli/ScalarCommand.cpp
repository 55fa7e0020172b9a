// kavro-cli scalar: counting measurements with the arm standing still, as the scalar
// window runs them through the control thread.
#include "cli/Command.h"
#include "cli/CommandArgs.h"
#include "cli/DeviceOptions.h"
#include "cli/HeadlessSession.h"
#include "cli/SettingOptions.h"
#include "cli/ShareOption.h"
#include "cli/TerminalWindowProcs.h"
#include "control/Codes.h"
#include "core/Elements.h"
#include "core/HighVoltage.h"
#include "core/NameMatch.h"
#include "core/NumberText.h"
#include "core/Real6.h"
#include "core/Rounding.h"
#include "headless/ScalarRun.h"
#include "scalar/LawTemplate.h"
#include "scalar/ScalarTable.h"
#include "scalar/ScalarWorkbook.h"

#include <algorithm>
#include <cmath>

namespace kavro::cli {

namespace {

constexpr std::string_view name = "scalar";

struct ScalarSettings : ScalarPlan {
    bool allRadiators = false; // V to Zn in turn, each measured `repeat` times
    std::string thicknessText;
    int repeat = 1;
    std::string out, xlsx, moseley;
};

// A whole-number option within lo..hi; nullopt after reporting.
std::optional<int> countOption(const CommandArgs& args, const std::string& option, int lo, int hi) {
    const auto v = rangedOption(name, args, option, lo, hi, "");
    if (!v)
        return std::nullopt;
    if (*v != std::floor(*v)) {
        reportError(name, option + " " + args.values.at(option) + ": not a whole number");
        return std::nullopt;
    }
    return int(*v);
}

std::optional<ScalarSettings> scalarSettingsFrom(const CommandArgs& args) {
    ScalarSettings s;
    const auto has = [&](const char* o) { return args.values.contains(o); };
    if (has("--count-time")) {
        const auto v = rangedOption(name, args, "--count-time", 0.1, 300, " s");
        if (!v)
            return std::nullopt;
        s.countTime = int(nint(*v * 100));
    }
    if (has("--hv")) {
        const auto v = rangedOption(name, args, "--hv", 0, HighVoltage::maxVolts, " V");
        if (!v)
            return std::nullopt;
        s.hvVolts = int(*v);
    }
    if (has("--radiator")) {
        const std::string& value = args.values.at("--radiator");
        s.allRadiators = equalIgnoringCase(value, "all");
        if (!s.allRadiators && !(s.radiator = nameIndex(name, radiatorNames, "--radiator", value)))
            return std::nullopt;
    }
    const auto filter = filterSettingsFrom(name, args);
    if (!filter)
        return std::nullopt;
    static_cast<FilterPlan&>(s) = *filter;
    s.thicknessText = filter->thicknessText;
    if (has("--detector-pos")) {
        const auto v = countOption(args, "--detector-pos", firstDetectorPos, lastDetectorPos);
        if (!v)
            return std::nullopt;
        s.detectorPos = std::uint8_t(*v - firstDetectorPos);
    }
    if (has("--repeat")) {
        const auto v = countOption(args, "--repeat", 1, 100000);
        if (!v)
            return std::nullopt;
        s.repeat = *v;
    }
    for (auto [option, file] :
         {std::pair{"--out", &s.out}, {"--xlsx", &s.xlsx}, {"--moseley", &s.moseley}}) {
        if (!has(option))
            continue;
        *file = args.values.at(option);
        if (!outputWritable(name, option, *file))
            return std::nullopt;
    }
    return s;
}

// What the scalar window shows when the result arrives.
ScalarTable::Conditions conditionsOf(const TRS& trs, const ScalarSettings& s) {
    const auto& image = trs.settingsImage;
    ScalarTable::Conditions c;
    c.hvText = std::to_string(HighVoltage{image.hvSetting}.volts()) + " ";
    c.radiator = std::string(radiatorNames[std::min<std::size_t>(image.radiator, 8)]);
    c.filter = std::string(filterNames[std::min<std::size_t>(image.filter, 8)]);
    c.detectorPos = "E. S. " + std::to_string(firstDetectorPos + image.detectorPos);
    c.filterThicknessText =
        s.thickness ? s.thicknessText : real6Text(image.filterThickness, trs.decimalSeparator);
    c.tubeCurrent = trs.tubeCurrent;
    return c;
}

void printRow(const ScalarTable::Row& row) {
    std::string line;
    for (const auto& cell : row)
        line += (line.empty() ? "" : "\t") + cell;
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

using Count = ScalarOutcome;

// The table into each file asked for; false after reporting a failure.
bool saveTable(const ScalarTable& table, const ScalarSettings& s,
               const std::optional<std::filesystem::path>& lawTemplate, char decimalSeparator) {
    bool ok = true;
    if (!s.out.empty()) {
        if (const FileOutcome written = table.exportTableToText(s.out); !written) {
            reportError(name, written.error);
            ok = false;
        }
    }
    const auto report = [&](const SpreadsheetOutcome& outcome) {
        if (!outcome.ok()) {
            reportError(name, outcome.detail);
            ok = false;
        }
    };
    if (!s.xlsx.empty())
        report(exportTableToExcel(table, s.xlsx, decimalSeparator));
    if (!s.moseley.empty())
        report(exportToLawTemplate(table, *lawTemplate, s.moseley, decimalSeparator));
    return ok;
}

int measure(const DeviceOptions& device, const ScalarSettings& settings,
            const std::optional<std::filesystem::path>& lawTemplate, LiveFeed* feed);

int scalarCommand(const std::vector<std::string>& words) {
    OptionSpec spec;
    spec.valueOptions = {"--count-time",   "--hv",        "--radiator", "--filter",
                         "--detector-pos", "--thickness", "--repeat",   "--out",
                         "--xlsx",         "--moseley",   shareOption};
    addDeviceOptions(spec);
    const auto parsed = parseCommandArgs(name, words, spec, 0, 0);
    if (!parsed)
        return exitUsage;
    const auto settings = scalarSettingsFrom(*parsed);
    if (!settings)
        return exitFailure;
    const auto device = deviceOptionsFrom(name, *parsed);
    if (!device)
        return exitFailure;
    const auto lawTemplate = findLawTemplate();
    if (!settings->moseley.empty() && !lawTemplate) {
        reportError(name, std::string("the Moseley's-law workbook ") + lawTemplateName +
                              " was not found (in the user's data folder, beside the program "
                              "or in the installed data folder)");
        return exitFailure;
    }
    // A template that cannot be filled is found now, not after a long series.
    if (!settings->moseley.empty()) {
        if (const std::string problem = workbookTemplateProblem(lawTemplate->string());
            !problem.empty()) {
            reportError(name, "the Moseley's-law workbook cannot be filled: " + problem);
            return exitFailure;
        }
    }

    const auto sharing = startSharing(name, *parsed, "scalar");
    if (!sharing)
        return exitFailure;
    const int status = measure(*device, *settings, lawTemplate, sharing->feed.get());
    keepSharing(*sharing);
    return status;
}

// Connects, measures and saves the table; the exit status.
int measure(const DeviceOptions& device, const ScalarSettings& settings,
            const std::optional<std::filesystem::path>& lawTemplate, LiveFeed* feed) {
    HeadlessSession session(device);
    TerminalWindowProcs& procs = session.procs();
    TRS& trs = session.trs();
    if (const auto failed = session.connectOrReport(name))
        return *failed;
    if (!applyScalarSettings(session, name, settings))
        return session.settingUpFailed(name);
    waitForTubeCurrent(session);

    ScalarTable table;
    bool gotRow = false;
    const auto share = [&](TRS& t, bool measuring = true) {
        if (feed)
            feed->scalarTable(t, table, measuring);
    };
    procs.onResult = [&](TRS& t) {
        printRow(table.appendResult(conditionsOf(t, settings), t.scalarRate, t.decimalSeparator));
        gotRow = true;
        share(t);
    };
    printRow(table.rows()[0]);
    share(trs);
    Count last = Count::Row;
    std::vector<std::uint8_t> radiators{0}; // 0: as set
    if (settings.allRadiators)
        radiators = {1, 2, 3, 4, 5, 6, 7, 8};
    int done = 0, rows = 0, failed = 0;
    for (std::uint8_t radiator : radiators) {
        if (radiator != 0) {
            if (!session.postAndWait([&](OperatorPort& port) { port.postRadiator(radiator); })) {
                last = session.view().connected ? Count::Interrupted : Count::LinkLost;
                break;
            }
        }
        for (int i = 0; i < settings.repeat; ++i) {
            last = measureScalar(session, procs, gotRow);
            ++done;
            rows += last == Count::Row;
            failed += last == Count::Failed;
            if (last == Count::Failed)
                std::fprintf(stderr,
                             "kavro-cli scalar: the apparatus reported count %d as failed\n", done);
            if (last == Count::Interrupted)
                std::fprintf(stderr, "kavro-cli scalar: measurements stopped\n");
            if (last == Count::Interrupted || last == Count::LinkLost)
                break;
        }
        if (last == Count::Interrupted || last == Count::LinkLost)
            break;
    }
    session.end();
    share(trs, false);
    int status = exitDone;
    if (!saveTable(table, settings, lawTemplate, trs.decimalSeparator))
        status = exitFailure;
    if (last == Count::LinkLost) {
        reportError(name, "the link to the apparatus was lost");
        session.reportLinkCause(name);
        return exitLinkLost;
    }
    if (rows == 0 && failed > 0 && last != Count::Interrupted) {
        reportError(name, "the apparatus reported every count as failed");
        return exitApparatusEnded;
    }
    return status;
}

const CommandRegistration registration{
    {name,
     "[APPARATUS] [--count-time S] [--hv V] [--radiator EL|all] [--filter EL] "
     "[--detector-pos N] [--thickness MM] [--repeat N] [--out FILE.txt] [--xlsx FILE.xlsx] "
     "[--moseley FILE.xlsx] [--share [ADDR:]PORT]",
     "counting measurements with the arm standing still, a row each on stdout",
     "--count-time S      counting time, 0.1 to 300 seconds\n"
     "--hv V              detector high voltage, 0 to 1020 V\n"
     "--radiator EL|all   N/A, V, Cr, Mn, Fe, Co, Ni, Cu, Zn; all for V to Zn\n"
     "--filter EL         none, V, Cr, Mn, Fe, Co, Ni, Cu or Zn\n"
     "--detector-pos N    detector position 13 to 30\n"
     "--thickness MM      filter thickness, 0 to 100 mm\n"
     "--repeat N          measurements (default 1; each radiator's with all)\n"
     "--out FILE.txt      also save the table as tab-separated text\n"
     "--xlsx FILE.xlsx    also save the table as a workbook\n"
     "--moseley FILE.xlsx also fill a copy of the Moseley's-law workbook\n" KAVRO_SHARE_HELP,
     scalarCommand}};

} // namespace

} // namespace kavro::cli
