// kavro-cli scalar: counting measurements with the arm standing still, as the scalar
// window runs them through the control thread.
#include "analysis/Evaluation.h"
#include "analysis/ScalarSeries.h"
#include "cli/Command.h"
#include "cli/CommandArgs.h"
#include "cli/DeviceOptions.h"
#include "cli/HeadlessSession.h"
#include "cli/ScalarFitReport.h"
#include "cli/SeriesOption.h"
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
    std::vector<SeriesValue> hvSeries, thicknessSeries; // stepped likewise
    std::string thicknessText;
    int repeat = 1;
    bool fit = false;
    std::string out, xlsx, moseley;
};

// One setting of a series, measured `repeat` times.
struct SeriesStep {
    ScalarPlan plan;
    std::optional<SeriesValue> thickness; // where the step sets it, changed by hand
};

std::vector<SeriesStep> stepsOf(const ScalarSettings& s) {
    std::vector<SeriesStep> steps;
    if (s.allRadiators)
        for (std::uint8_t radiator = 1; radiator < radiatorNames.size(); ++radiator)
            steps.emplace_back().plan.radiator = radiator;
    for (const SeriesValue& hv : s.hvSeries)
        steps.emplace_back().plan.hvVolts = int(hv.value);
    for (const SeriesValue& thickness : s.thicknessSeries) {
        SeriesStep& step = steps.emplace_back();
        step.plan.thickness = thickness.value;
        step.thickness = thickness;
    }
    if (steps.empty())
        steps.emplace_back();
    return steps;
}

// The filter is changed by hand: says which to put in and waits for Enter (at once where
// nobody types, as from a script).
void askForFilter(const TRS& trs, const SeriesValue& thickness) {
    const std::string filter(filterNames[std::min<std::size_t>(trs.settingsImage.filter, 8)]);
    if (thickness.value == 0)
        std::fprintf(stderr, "kavro-cli scalar: take the filter out, then press Enter\n");
    else
        std::fprintf(stderr, "kavro-cli scalar: put the %s mm %s filter in, then press Enter\n",
                     thickness.text.c_str(), filter.c_str());
    char line[256];
    if (!std::fgets(line, sizeof line, stdin))
        clearerr(stdin);
}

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
    if (has("--hv") && isSeries(args.values.at("--hv"))) {
        const auto series =
            seriesOption(name, "--hv", args.values.at("--hv"), 0, HighVoltage::maxVolts, " V");
        if (!series)
            return std::nullopt;
        s.hvSeries = *series;
    } else if (has("--hv")) {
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
    CommandArgs single = args;
    if (has("--thickness") && isSeries(args.values.at("--thickness"))) {
        const auto series =
            seriesOption(name, "--thickness", args.values.at("--thickness"), 0, 100, " mm");
        if (!series)
            return std::nullopt;
        s.thicknessSeries = *series;
        single.values.erase("--thickness");
    }
    if (int(s.allRadiators) + int(!s.hvSeries.empty()) + int(!s.thicknessSeries.empty()) > 1) {
        reportError(name, "--radiator all, an --hv series and a --thickness series each step "
                          "the measurement: give one of them");
        return std::nullopt;
    }
    s.fit = args.flags.contains("--fit");
    const auto filter = filterSettingsFrom(name, single);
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
ScalarTable::Conditions conditionsOf(const TRS& trs,
                                     const std::optional<std::string>& thicknessText) {
    const auto& image = trs.settingsImage;
    ScalarTable::Conditions c;
    c.hvText = std::to_string(HighVoltage{image.hvSetting}.volts()) + " ";
    c.radiator = std::string(radiatorNames[std::min<std::size_t>(image.radiator, 8)]);
    c.filter = std::string(filterNames[std::min<std::size_t>(image.filter, 8)]);
    c.detectorPos = "E. S. " + std::to_string(firstDetectorPos + image.detectorPos);
    c.filterThicknessText =
        thicknessText ? *thicknessText : real6Text(image.filterThickness, trs.decimalSeparator);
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

// The stepped variable's experiment fitted to the rows; false after reporting a refusal.
bool printFit(const ScalarSettings& s, const ScalarTable& table, double countTimeS,
              char decimalSeparator) {
    const ScalarExperiment experiment = !s.hvSeries.empty()          ? ScalarExperiment::plateau
                                        : !s.thicknessSeries.empty() ? ScalarExperiment::attenuation
                                                                     : ScalarExperiment::deadTime;
    analysis::AttenuationOptions options;
    options.countTimeS = countTimeS;
    try {
        const auto rows = analysis::scalarRowsOf(table, decimalSeparator);
        std::printf("%s\n",
                    scalarFitReport(experiment, rows, options, false, decimalSeparator).c_str());
        std::fflush(stdout);
        return true;
    } catch (const analysis::NotAMeasurement& refusal) {
        reportError(name, std::string("no fit: ") + refusal.what());
        return false;
    }
}

int scalarCommand(const std::vector<std::string>& words) {
    OptionSpec spec;
    spec.flags = {"--fit"};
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
    // A series that would stop at the HV limit halfway is refused before it starts.
    for (const SeriesValue& hv : settings.hvSeries)
        if (!session.hvWithinLimit(name, int(hv.value)))
            return session.settingUpFailed(name);
    waitForTubeCurrent(session);

    ScalarTable table;
    bool gotRow = false;
    const auto share = [&](TRS& t, bool measuring = true) {
        if (feed)
            feed->scalarTable(t, table, measuring);
    };
    std::optional<std::string> thicknessText;
    if (settings.thickness)
        thicknessText = settings.thicknessText;
    procs.onResult = [&](TRS& t) {
        printRow(
            table.appendResult(conditionsOf(t, thicknessText), t.scalarRate, t.decimalSeparator));
        gotRow = true;
        share(t);
    };
    printRow(table.rows()[0]);
    share(trs);
    Count last = Count::Row;
    int done = 0, rows = 0, failed = 0;
    const auto stopped = [&] { return last == Count::Interrupted || last == Count::LinkLost; };
    for (const SeriesStep& step : stepsOf(settings)) {
        if (step.thickness)
            askForFilter(trs, *step.thickness);
        if (session.interrupted()) {
            last = Count::Interrupted;
            break;
        }
        if (step.thickness)
            thicknessText = step.thickness->text;
        if (!applyScalarSettings(session, name, step.plan)) {
            last = session.view().connected ? Count::Interrupted : Count::LinkLost;
            break;
        }
        for (int i = 0; i < settings.repeat && !stopped(); ++i) {
            last = measureScalar(session, procs, gotRow);
            ++done;
            rows += last == Count::Row;
            failed += last == Count::Failed;
            if (last == Count::Failed)
                std::fprintf(stderr,
                             "kavro-cli scalar: the apparatus reported count %d as failed\n", done);
            if (last == Count::Interrupted)
                std::fprintf(stderr, "kavro-cli scalar: measurements stopped\n");
        }
        if (stopped())
            break;
    }
    const double countTimeS = trs.settingsImage.countTime / 100.0;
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
    if (settings.fit && !printFit(settings, table, countTimeS, trs.decimalSeparator))
        return exitFailure;
    return status;
}

const CommandRegistration registration{
    {name,
     "[APPARATUS] [--count-time S] [--hv V|FROM:TO:STEP] [--radiator EL|all] [--filter EL] "
     "[--detector-pos N] [--thickness MM|FROM:TO:STEP|MM,MM,...] [--repeat N] [--fit] "
     "[--out FILE.txt] [--xlsx FILE.xlsx] [--moseley FILE.xlsx] [--share [ADDR:]PORT]",
     "counting measurements with the arm standing still, a row each on stdout",
     "--count-time S      counting time, 0.1 to 300 seconds\n"
     "--hv V              detector HV, 0 to 1020 V; FROM:TO:STEP steps it\n"
     "--radiator EL|all   N/A, V, Cr, Mn, Fe, Co, Ni, Cu, Zn; all for V to Zn\n"
     "--filter EL         none, V, Cr, Mn, Fe, Co, Ni, Cu or Zn\n"
     "--detector-pos N    detector position 13 to 30\n"
     "--thickness MM      filter thickness, 0 to 100 mm; FROM:TO:STEP or a\n"
     "                    list of the filters at hand steps it, asking for each\n"
     "--repeat N          measurements (default 1; each step's in a series)\n"
     "--fit               the stepped experiment's result after the table:\n"
     "                    plateau (--hv), attenuation (--thickness), dead time\n"
     "--out FILE.txt      also save the table as tab-separated text\n"
     "--xlsx FILE.xlsx    also save the table as a workbook\n"
     "--moseley FILE.xlsx also fill a copy of the Moseley's-law workbook\n" KAVRO_SHARE_HELP,
     scalarCommand}};

} // namespace

} // namespace kavro::cli
