#include "cli/DuaneHuntReport.h"

#include "analysis/DuaneHunt.h"
#include "cli/CommandArgs.h"
#include "cli/CrystalOption.h"
#include "cli/Json.h"
#include "cli/LoadScan.h"
#include "core/NumberText.h"
#include "scan/ScanConditions.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kavro::cli {

namespace {

using namespace kavro::analysis;

struct GivenScan {
    std::string path;
    std::optional<double> kv;
};

GivenScan givenScan(const std::string& operand) {
    const auto colon = operand.find(':');
    if (colon != std::string::npos)
        if (const auto kv = parseNumber(operand.substr(0, colon), '.'))
            return {operand.substr(colon + 1), *kv};
    return {operand, std::nullopt};
}

std::string jsonReport(const std::vector<GivenScan>& given, const DuaneHunt& result,
                       const CrystalChoice& crystal) {
    JsonObject o;
    o.add("crystal", crystal.name.empty() ? "null" : jsonString(crystal.name));
    o.add("spacingPm", jsonNumber(crystal.spacingPm));
    std::string scans = "[";
    for (std::size_t i = 0; i < result.limits.size(); ++i) {
        const DuaneHuntLimit& l = result.limits[i];
        JsonObject s;
        s.add("file", jsonString(given[i].path));
        s.add("tubeVoltageKv", jsonNumber(l.tubeVoltageKv));
        s.add("lambdaMinPm", jsonNumber(l.lambdaMinPm));
        s.add("uLambdaMinPm", jsonNumber(l.lambdaMinUncertaintyPm));
        s.add("onsetArmAngleDeg", jsonNumber(l.onsetArmAngleDeg));
        s.add("expectedLambdaMinPm", jsonNumber(l.expectedLambdaMinPm));
        scans += (scans.size() > 1 ? "," : "") + s.close();
    }
    o.add("scans", scans + "]");
    o.add("planckJs", result.planckJs ? jsonNumber(*result.planckJs) : "null");
    o.add("uPlanckJs",
          result.planckUncertaintyJs ? jsonNumber(*result.planckUncertaintyJs) : "null");
    o.add("tabulatedPlanckJs", jsonNumber(planckJs));
    return o.close() + "\n";
}

std::string textReport(const std::vector<GivenScan>& given, const DuaneHunt& result,
                       char separator) {
    std::string out;
    for (std::size_t i = 0; i < result.limits.size(); ++i)
        out += given[i].path + ": " + duaneHuntLimitText(result.limits[i], separator) + "\n";
    out += result.planckJs
               ? planckText(*result.planckJs, *result.planckUncertaintyJs, separator) + "\n"
               : "Planck's constant needs scans at two tube voltages or more.\n";
    return out;
}

} // namespace

int runDuaneHunt(std::string_view command, const std::vector<std::string>& args) {
    OptionSpec spec;
    spec.flags = {"--duane-hunt", "--json"};
    addCrystalOptions(spec);
    const auto parsed = parseCommandArgs(command, args, spec, 1, 64);
    if (!parsed)
        return exitUsage;
    const auto crystal = crystalChoiceFrom(command, *parsed);
    if (!crystal)
        return exitFailure;
    Options options;
    options.spacingPm = crystal->spacingPm;

    std::vector<GivenScan> given;
    std::vector<Spectrum> spectra;
    for (const std::string& operand : parsed->operands) {
        GivenScan scan = givenScan(operand);
        const auto record = loadScanOrReport(command, scan.path);
        if (!record)
            return exitFailure;
        {
            auto guard = record->lock();
            spectra.push_back(spectrumOf(*record));
            if (!scan.kv)
                scan.kv = tubeVoltageFromComment(scanConditionsOf(*record).comment);
        }
        if (!scan.kv) {
            reportError(command, scan.path + ": no tube voltage: give it as KV:" + scan.path +
                                     " or in the scan's comment (\"35 kV\")");
            return exitFailure;
        }
        given.push_back(std::move(scan));
    }
    std::vector<DuaneHuntScan> scans;
    for (std::size_t i = 0; i < given.size(); ++i)
        scans.push_back({*given[i].kv, &spectra[i]});
    std::string text;
    try {
        const DuaneHunt result = duaneHunt(scans, options);
        text = parsed->flags.contains("--json")
                   ? jsonReport(given, result, *crystal)
                   : textReport(given, result, localeDecimalSeparator());
    } catch (const NotAMeasurement& refusal) {
        reportError(command, refusal.what());
        return exitFailure;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        reportError(command, std::string("cannot write the output: ") + std::strerror(errno));
        return exitFailure;
    }
    return exitDone;
}

} // namespace kavro::cli
