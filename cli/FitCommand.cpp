// kavro-cli fit: the result of a scalar experiment from its saved table (or several, as the
// rows of one experiment may come from several sessions).
#include "analysis/Evaluation.h"
#include "analysis/ScalarSeries.h"
#include "cli/Command.h"
#include "cli/CommandArgs.h"
#include "cli/CrystalOption.h"
#include "cli/DeviceOptions.h"
#include "cli/ScalarFitReport.h"
#include "cli/SettingOptions.h"
#include "core/NumberText.h"
#include "scalar/ScalarTableFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kavro::cli {

namespace {

constexpr std::string_view name = "fit";

int runFit(const std::vector<std::string>& words) {
    OptionSpec spec;
    spec.flags = {"--json"};
    spec.valueOptions = {"--count-time", "--arm-angle", "--anode"};
    addCrystalOptions(spec);
    const auto parsed = parseCommandArgs(name, words, spec, 2, 64);
    if (!parsed)
        return exitUsage;
    const auto experiment = scalarExperimentNamed(parsed->operands[0]);
    if (!experiment) {
        reportError(name,
                    parsed->operands[0] + ": expected one of plateau, attenuation, dead-time");
        return exitUsage;
    }
    analysis::AttenuationOptions options;
    if (parsed->values.contains("--count-time")) {
        const auto t = rangedOption(name, *parsed, "--count-time", 0.1, 300, " s");
        if (!t)
            return exitFailure;
        options.countTimeS = *t;
    }
    if (parsed->values.contains("--arm-angle")) {
        const auto a = rangedOption(name, *parsed, "--arm-angle", 0, 180, "°");
        if (!a)
            return exitFailure;
        options.armAngleDeg = *a;
    }
    const auto crystal = crystalChoiceFrom(name, *parsed);
    if (!crystal)
        return exitFailure;
    options.spacingPm = crystal->spacingPm;
    if (parsed->values.contains("--anode")) {
        const auto index =
            nameIndex(name, analysis::anodes(), "--anode", parsed->values.at("--anode"));
        if (!index)
            return exitFailure;
        options.anode = std::string(analysis::anodes()[*index]);
    }

    const char separator = localeDecimalSeparator();
    std::vector<analysis::ScalarRow> rows;
    for (std::size_t i = 1; i < parsed->operands.size(); ++i) {
        const std::string& path = parsed->operands[i];
        auto read = readTableFromText(path);
        if (const auto* error = std::get_if<std::string>(&read)) {
            reportError(name, *error);
            return exitFailure;
        }
        try {
            const auto more = analysis::scalarRowsOf(std::get<ScalarTable>(read), separator);
            rows.insert(rows.end(), more.begin(), more.end());
        } catch (const analysis::NotAMeasurement& refusal) {
            reportError(name, path + ": " + refusal.what());
            return exitFailure;
        }
    }
    std::string text;
    try {
        text = scalarFitReport(*experiment, rows, options, parsed->flags.contains("--json"),
                               separator) +
               "\n";
    } catch (const analysis::NotAMeasurement& refusal) {
        reportError(name, refusal.what());
        return exitFailure;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        reportError(name, std::string("cannot write the output: ") + std::strerror(errno));
        return exitFailure;
    }
    return exitDone;
}

const CommandRegistration registration{
    {name,
     "plateau|attenuation|dead-time TABLE.txt [TABLE.txt...] [--count-time S] [--arm-angle DEG] "
     "[--crystal NAME|--spacing PM] [--anode NAME] [--json]",
     "a scalar experiment's result from its saved tables",
     "plateau            the counter's plateau against detector HV, its slope\n"
     "                   and the working voltage a third into it\n"
     "attenuation        mu, the half-value thickness and mu/rho of the filter\n"
     "                   against its thickness\n"
     "dead-time          the counter's dead time against tube current\n"
     "--count-time S     the rows' counting time (else their scatter sets the\n"
     "                   uncertainties)\n"
     "--arm-angle DEG    where the arm stood: at a line of the tube, the\n"
     "                   tabulated mu/rho beside (with --crystal, --anode)\n"
     "--json             the figures as one JSON object\n",
     runFit}};

} // namespace

} // namespace kavro::cli
