// kavro-cli analyse: the evaluation window's figures for one scan file, or the
// transmission and absorption edge of a filtered scan against an open one.
#include "analysis/Evaluation.h"
#include "analysis/Moseley.h"
#include "analysis/PeakTable.h"
#include "analysis/ScanSet.h"
#include "cli/Command.h"
#include "cli/CommandArgs.h"
#include "cli/DeviceOptions.h"
#include "cli/DuaneHuntReport.h"
#include "cli/Json.h"
#include "cli/LoadScan.h"
#include "cli/PictureApplication.h"
#include "cli/SettingOptions.h"
#include "core/NameMatch.h"
#include "core/NumberText.h"
#include "plot/EvaluationPlot.h"
#include "scan/ScanConditions.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kavro::cli {

namespace {

using namespace kavro::analysis;

constexpr std::string_view name = "analyse";
// In the order of DeadTimeModel.
constexpr std::array<std::string_view, 2> deadTimeModelNames{
    deadTimeModelName(DeadTimeModel::nonParalysable),
    deadTimeModelName(DeadTimeModel::paralysable)};

struct AnalyseSettings {
    Options options;
    std::string crystal; // "NaCl (200)"; empty for a typed spacing
    bool json = false;
    bool moseley = false;
    TableWidth width = TableWidth::narrow;
    std::string plot;
};

struct EvaluatedFile {
    std::string path;
    Spectrum spectrum;
    Evaluation evaluation;
    ScanConditions conditions;
};

std::optional<AnalyseSettings> settingsFrom(const CommandArgs& args) {
    AnalyseSettings s;
    s.json = args.flags.contains("--json");
    s.moseley = args.flags.contains("--moseley");
    s.width = args.flags.contains("--wide") ? TableWidth::wide : TableWidth::narrow;
    s.crystal = "NaCl (200)";
    if (args.values.contains("--crystal")) {
        std::vector<std::string_view> names;
        for (const Crystal& c : crystals())
            names.push_back(c.name);
        const auto index = nameIndex(name, names, "--crystal", args.values.at("--crystal"));
        if (!index)
            return std::nullopt;
        const Crystal& crystal = crystals()[*index];
        s.options.spacingPm = crystal.spacingPm;
        s.crystal = std::string(crystal.name) + " " + std::string(crystal.planes);
    }
    if (args.values.contains("--spacing")) {
        const auto spacing = rangedOption(name, args, "--spacing", 10, 10000, " pm");
        if (!spacing)
            return std::nullopt;
        s.options.spacingPm = *spacing;
        s.crystal.clear();
    }
    if (args.values.contains("--dead-time")) {
        const auto deadTime = rangedOption(name, args, "--dead-time", 0, 10000, " µs");
        if (!deadTime)
            return std::nullopt;
        s.options.deadTimeS = *deadTime * 1e-6;
    }
    if (args.values.contains("--dead-time-model")) {
        const auto index = nameIndex(name, deadTimeModelNames, "--dead-time-model",
                                     args.values.at("--dead-time-model"));
        if (!index)
            return std::nullopt;
        s.options.deadTimeModel = DeadTimeModel(*index);
    }
    s.options.unknownCrystal = args.flags.contains("--unknown-crystal");
    if (args.values.contains("--anode")) {
        const auto index = nameIndex(name, anodes(), "--anode", args.values.at("--anode"));
        if (!index)
            return std::nullopt;
        s.options.anode = std::string(anodes()[*index]);
    }
    if (args.values.contains("--order") && !equalIgnoringCase(args.values.at("--order"), "auto")) {
        const auto order = nameIndex(name, std::array<std::string_view, 4>{"auto", "1", "2", "3"},
                                     "--order", args.values.at("--order"));
        if (!order)
            return std::nullopt;
        s.options.order = *order;
    }
    if (args.values.contains("--plot")) {
        s.plot = args.values.at("--plot");
        const auto dot = s.plot.rfind('.');
        const std::string extension = dot == std::string::npos ? "" : s.plot.substr(dot);
        if (!equalIgnoringCase(extension, ".png") && !equalIgnoringCase(extension, ".svg") &&
            !equalIgnoringCase(extension, ".pdf")) {
            reportError(name,
                        "--plot " + s.plot + ": the picture must be a .png, .svg or .pdf file");
            return std::nullopt;
        }
        if (!outputWritable(name, "--plot", s.plot))
            return std::nullopt;
    }
    return s;
}

std::optional<EvaluatedFile> loadFile(const std::string& path) {
    const auto record = loadScanOrReport(name, path);
    if (!record)
        return std::nullopt;
    EvaluatedFile file{path, {}, {}, {}};
    auto guard = record->lock();
    file.spectrum = spectrumOf(*record);
    file.conditions = scanConditionsOf(*record);
    return file;
}

std::string anodeOf(const AnalyseSettings& s, const EvaluatedFile& file) {
    if (!s.options.anode.empty())
        return s.options.anode;
    return file.spectrum.anode.empty() ? "Cu" : file.spectrum.anode;
}

// A filtered scan against the open one, as the set's evaluation paired them.
struct PairResult {
    const EvaluatedFile* open;
    const EvaluatedFile* filtered;
    Transmission transmission;
    std::vector<std::optional<Ratio>> atPeaks; // one per peak of the open scan
};

std::optional<PairResult> pairOf(const std::vector<EvaluatedFile>& files,
                                 const ScanSetEvaluation& set) {
    if (!set.pair || !set.transmission)
        return std::nullopt;
    return PairResult{&files[set.pair->open], &files[set.pair->filtered], *set.transmission,
                      set.transmissionAtPeaks};
}

constexpr std::string_view aboveOneText =
    "T > 1: the filtered scan holds more than the open one; are they swapped, or made with "
    "different tube settings?";

std::string ordersText(int order) {
    return order == 0 ? "every order" : "order " + std::to_string(order);
}

std::string humanReport(const AnalyseSettings& s, const std::vector<EvaluatedFile>& files,
                        const std::optional<PairResult>& pair, char separator) {
    std::string out;
    for (const EvaluatedFile& f : files) {
        const std::size_t count = f.evaluation.peaks.size();
        out += f.path + ": " + std::to_string(count) + (count == 1 ? " peak" : " peaks") + " (" +
               (s.crystal.empty() ? std::string() : s.crystal + ", ") +
               "d = " + formatFixed(s.options.spacingPm, 2, separator) + " pm; anode " +
               anodeOf(s, f) + "; " + ordersText(s.options.order) + "; " +
               filterDescription(f.spectrum) + ")\n";
        out += peakTableText(f.evaluation, separator, s.width) + "\n";
    }
    if (!pair)
        return out;
    const Transmission& transmission = pair->transmission;
    out += "Transmission " + pair->filtered->path + " (" +
           filterDescription(pair->filtered->spectrum) + ") / " + pair->open->path + " (" +
           filterDescription(pair->open->spectrum) + ") at " +
           std::to_string(transmission.armAngleDeg.size()) + " positions\n";
    const auto& peaks = pair->open->evaluation.peaks;
    for (std::size_t i = 0; i < peaks.size(); ++i)
        if (const auto& t = pair->atPeaks[i])
            out += "  " + peakLabel(peaks[i], Axis::wavelength, separator) +
                   ": T = " + formatFixed(t->value, 3, separator) + " ± " +
                   formatFixed(t->uncertainty, 3, separator) + " (from the peak areas)\n";
    if (transmission.aboveOne)
        out += std::string(aboveOneText) + "\n";
    out += transmission.edge ? edgeText(*transmission.edge, separator) + "\n"
                             : "No absorption edge found.\n";
    return out;
}

std::string identificationJson(const std::optional<Identification>& line) {
    if (!line)
        return "null";
    JsonObject o;
    o.add("anode", jsonString(line->anode));
    o.add("line", jsonString(line->line));
    o.add("order", line->order);
    o.add("tabulatedPm", jsonNumber(line->tabulatedPm));
    return o.close();
}

std::string peakJson(const Peak& peak) {
    JsonObject o;
    for (const PeakColumn& column : peakColumns()) {
        const Cell cell = column.value(peak);
        if (const double* v = std::get_if<double>(&cell))
            o.add(column.key, jsonNumber(*v));
        else if (const std::string* text = std::get_if<std::string>(&cell))
            o.add(column.key, jsonString(*text));
        else if (const bool* yes = std::get_if<bool>(&cell))
            o.add(column.key, *yes ? "true" : "false");
        else
            o.add(column.key, "null");
    }
    o.add("identification", identificationJson(peak.line));
    return o.close();
}

std::string optionalReal(const std::optional<double>& v) {
    return v ? jsonNumber(*v) : "null";
}

std::string numbersJson(const std::vector<double>& values) {
    std::string out = "[";
    for (double v : values)
        out += (out.size() > 1 ? "," : "") + jsonNumber(v);
    return out + "]";
}

// The second reading of the peaks, their lines in the peaks' order.
std::string otherReadingJson(const Evaluation& e) {
    if (!e.otherReading)
        return "null";
    const OtherReading& r = *e.otherReading;
    JsonObject o;
    o.add("spacingPm", jsonNumber(r.spacingPm));
    o.add("spacingUncertaintyPm", jsonNumber(r.spacingUncertaintyPm));
    o.add("armZeroDeg", jsonNumber(r.armZeroDeg));
    o.add("armZeroUncertaintyDeg", jsonNumber(r.armZeroUncertaintyDeg));
    std::string lines = "[";
    for (const auto& line : r.lines)
        lines += (lines.size() > 1 ? "," : "") + identificationJson(line);
    o.add("lines", lines + "]");
    return o.close();
}

// What the scan file records, and the span that was measured.
std::string conditionsJson(const EvaluatedFile& f) {
    const ScanConditions& c = f.conditions;
    JsonObject o;
    o.add("startDeg", jsonNumber(c.startDeg));
    o.add("endDeg", jsonNumber(c.endDeg));
    o.add("stepDeg", jsonNumber(c.stepDeg));
    o.add("dwellS", jsonNumber(c.dwellS));
    o.add("detectorVoltageV", jsonNumber(c.detectorVoltageV));
    o.add("tubeCurrentUa", jsonNumber(c.tubeCurrentUa));
    o.add("filter", jsonString(c.filter));
    o.add("filterThicknessMm", jsonNumber(c.filterThicknessMm));
    o.add("comment", jsonString(c.comment));
    const auto& angles = f.spectrum.armAngleDeg;
    o.add("measuredFromDeg", angles.empty() ? "null" : jsonNumber(angles.front()));
    o.add("measuredToDeg", angles.empty() ? "null" : jsonNumber(angles.back()));
    o.add("measuredPositions", static_cast<long long>(angles.size()));
    return o.close();
}

std::string jsonReport(const AnalyseSettings& s, const std::vector<EvaluatedFile>& files,
                       const std::optional<PairResult>& pair,
                       const std::vector<std::string>& warnings) {
    JsonObject o;
    o.add("crystal", s.crystal.empty() ? "null" : jsonString(s.crystal));
    o.add("spacingPm", jsonNumber(s.options.spacingPm));
    o.add("order", s.options.order == 0 ? jsonString("auto") : std::to_string(s.options.order));
    std::string scans = "[";
    for (const EvaluatedFile& f : files) {
        JsonObject scan;
        scan.add("file", jsonString(f.path));
        scan.add("anode", jsonString(anodeOf(s, f)));
        scan.add("conditions", conditionsJson(f));
        std::string peaks = "[";
        for (const Peak& peak : f.evaluation.peaks)
            peaks += (peaks.size() > 1 ? "," : "") + peakJson(peak);
        scan.add("peaks", peaks + "]");
        scan.add("meanSpacingPm", optionalReal(f.evaluation.meanSpacingPm));
        scan.add("meanSpacingUncertaintyPm", optionalReal(f.evaluation.meanSpacingUncertaintyPm));
        scan.add("spacingZeroPartPm", optionalReal(f.evaluation.spacingZeroPartPm));
        scan.add("armZeroDeg", optionalReal(f.evaluation.armZeroDeg));
        scan.add("armZeroUncertaintyDeg", optionalReal(f.evaluation.armZeroUncertaintyDeg));
        scan.add("spacingZeroCorrelation", optionalReal(f.evaluation.spacingZeroCorrelation));
        scan.add("largestDeadTimeCorrection", optionalReal(f.evaluation.largestDeadTimeCorrection));
        scan.add("deadTimeModel", f.evaluation.largestDeadTimeCorrection
                                      ? jsonString(deadTimeModelName(f.evaluation.deadTimeModel))
                                      : "null");
        scan.add("otherReading", otherReadingJson(f.evaluation));
        std::string notices = "[";
        for (const std::string& note : evaluationNotes(f.evaluation, '.'))
            notices += (notices.size() > 1 ? "," : "") + jsonString(note);
        scan.add("notices", notices + "]");
        scans += (scans.size() > 1 ? "," : "") + scan.close();
    }
    o.add("scans", scans + "]");
    if (pair) {
        const Transmission& transmission = pair->transmission;
        JsonObject t;
        t.add("open", jsonString(pair->open->path));
        t.add("filtered", jsonString(pair->filtered->path));
        t.add("positions", static_cast<long long>(transmission.armAngleDeg.size()));
        t.add("aboveOne", transmission.aboveOne ? "true" : "false");
        t.add("armAngleDeg", numbersJson(transmission.armAngleDeg));
        t.add("transmission", numbersJson(transmission.transmission));
        t.add("transmissionUncertainty", numbersJson(transmission.transmissionUncertainty));
        std::string atPeaks = "[";
        const auto& peaks = pair->open->evaluation.peaks;
        for (std::size_t i = 0; i < peaks.size(); ++i) {
            JsonObject at;
            at.add("centreDeg", jsonNumber(peaks[i].centreDeg));
            at.add("line", peaks[i].line ? jsonString(peaks[i].line->label()) : "null");
            const auto& ratio = pair->atPeaks[i];
            at.add("transmission", ratio ? jsonNumber(ratio->value) : "null");
            at.add("transmissionUncertainty", ratio ? jsonNumber(ratio->uncertainty) : "null");
            atPeaks += (atPeaks.size() > 1 ? "," : "") + at.close();
        }
        t.add("atPeaks", atPeaks + "]");
        if (const auto& edge = transmission.edge) {
            JsonObject e;
            e.add("armAngleDeg", jsonNumber(edge->armAngleDeg));
            e.add("armAngleUncertaintyDeg", jsonNumber(edge->armAngleUncertaintyDeg));
            e.add("wavelengthPm", jsonNumber(edge->wavelengthPm));
            e.add("wavelengthUncertaintyPm", jsonNumber(edge->wavelengthUncertaintyPm));
            e.add("energyKeV", jsonNumber(edge->energyKeV));
            e.add("energyUncertaintyKeV", jsonNumber(edge->energyUncertaintyKeV));
            e.add("element", edge->element ? jsonString(edge->element->element) : "null");
            e.add("tabulatedKeV", edge->element ? jsonNumber(edge->element->energyKeV) : "null");
            t.add("edge", e.close());
        } else {
            t.add("edge", "null");
        }
        o.add("transmission", t.close());
    }
    std::string said = "[";
    for (const std::string& warning : warnings)
        said += (said.size() > 1 ? "," : "") + jsonString(warning);
    o.add("warnings", said + "]");
    return o.close() + "\n";
}

// The window's picture: the spectra against wavelength with their peaks labelled, or the
// transmission with its edge for a pair.
bool drawPicture(const AnalyseSettings& s, const std::vector<EvaluatedFile>& files,
                 const std::optional<PairResult>& pair) {
    std::optional<Transmission> transmission;
    if (pair)
        transmission = pair->transmission;
    EvaluationPlotRequest request;
    for (const EvaluatedFile& f : files)
        request.spectra.push_back({f.path, f.spectrum, f.evaluation});
    request.axis = Axis::wavelength;
    request.spacingPm = s.options.spacingPm;
    request.order = transmission ? std::max(s.options.order, 1)
                                 : axisOrder(request.spectra, std::nullopt, s.options.order);
    request.transmission = transmission;
    if (pair) {
        request.openName = pair->open->path;
        request.filteredName = pair->filtered->path;
    }
    request.decimalSeparator = localeDecimalSeparator();
    PictureApplication app(name);
    std::string error;
    if (!writeEvaluationPicture(s.plot, request, error)) {
        reportError(name, error);
        return false;
    }
    return true;
}

std::string moseleyReport(const AnalyseSettings& s, const std::vector<EvaluatedFile>& files,
                          const ScanSetEvaluation& set, char separator) {
    const std::size_t openIndex = set.pair ? set.pair->open : 0;
    const Moseley m = set.moseley.value_or(Moseley{});
    if (s.json) {
        JsonObject o;
        o.add("crystal", s.crystal.empty() ? "null" : jsonString(s.crystal));
        o.add("spacingPm", jsonNumber(s.options.spacingPm));
        o.add("open", jsonString(files[openIndex].path));
        std::string edges = "[";
        for (const MoseleyScan& scan : m.scans) {
            JsonObject e;
            e.add("file", jsonString(scan.name));
            e.add("element", scan.point ? jsonString(scan.point->element) : "null");
            e.add("z", scan.point ? std::to_string(scan.point->z) : "null");
            e.add("energyKeV", scan.point ? jsonNumber(scan.point->edgeKeV) : "null");
            e.add("energyUncertaintyKeV",
                  scan.point ? jsonNumber(scan.point->edgeUncertaintyKeV) : "null");
            edges += (edges.size() > 1 ? "," : "") + e.close();
        }
        o.add("edges", edges + "]");
        if (m.fit) {
            JsonObject f;
            f.add("slopeSqrtEv", jsonNumber(m.fit->slopeSqrtEv));
            f.add("slopeUncertaintySqrtEv", jsonNumber(m.fit->slopeUncertaintySqrtEv));
            f.add("screening", jsonNumber(m.fit->screening));
            f.add("screeningUncertainty", jsonNumber(m.fit->screeningUncertainty));
            f.add("rydbergEv", jsonNumber(m.fit->rydbergEv));
            f.add("rydbergUncertaintyEv", jsonNumber(m.fit->rydbergUncertaintyEv));
            f.add("reducedChiSquare", jsonNumber(m.fit->reducedChiSquare));
            o.add("fit", f.close());
        } else {
            o.add("fit", "null");
        }
        return o.close() + "\n";
    }
    std::string out = "K edges against " + files[openIndex].path + "\n";
    for (const MoseleyScan& scan : m.scans)
        out +=
            "  " + scan.name + ": " +
            (scan.point ? scan.point->element + " (Z = " + std::to_string(scan.point->z) +
                              "), E = " + formatFixed(scan.point->edgeKeV, 3, separator) + " ± " +
                              formatFixed(scan.point->edgeUncertaintyKeV, 3, separator) + " keV"
                        : std::string("no absorption edge of a known element found")) +
            "\n";
    out += m.fit ? moseleyText(*m.fit, separator) + "\n"
                 : "No fit: the edges of two different elements at least are needed.\n";
    return out;
}

int runAnalyse(const std::vector<std::string>& args) {
    if (std::ranges::find(args, "--duane-hunt") != args.end())
        return runDuaneHunt(name, args);
    OptionSpec spec;
    spec.flags = {"--json", "--wide", "--moseley", "--unknown-crystal"};
    spec.valueOptions = {"--crystal", "--spacing",   "--anode",          "--order",
                         "--plot",    "--dead-time", "--dead-time-model"};
    spec.exclusive = {{"--crystal", "--spacing"}, {"--moseley", "--plot"}};
    const bool moseley = std::ranges::find(args, "--moseley") != args.end();
    const auto parsed = parseCommandArgs(name, args, spec, moseley ? 3 : 1, moseley ? 64 : 2);
    if (!parsed)
        return exitUsage;
    const auto settings = settingsFrom(*parsed);
    if (!settings)
        return exitFailure;
    std::vector<EvaluatedFile> files;
    std::vector<NamedScan> scans;
    for (const std::string& path : parsed->operands) {
        auto file = loadFile(path);
        if (!file)
            return exitFailure;
        scans.push_back({path, file->spectrum});
        files.push_back(std::move(*file));
    }
    ScanSetRequest request;
    request.options = settings->options;
    request.transmission = files.size() == 2 && !settings->moseley;
    request.moseley = settings->moseley;
    const ScanSetEvaluation set = evaluateScans(scans, request);
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!set.refusals[i].empty()) {
            reportError(name, files[i].path + ": " + set.refusals[i]);
            return exitFailure;
        }
        files[i].evaluation = set.evaluations[i];
    }
    std::vector<std::string> warnings;
    for (const PairWarning& warning : set.warnings) {
        warnings.push_back(warningText(warning, scans));
        reportError(name, "warning: " + warnings.back());
    }
    const std::optional<PairResult> pair = pairOf(files, set);

    const std::string text =
        settings->moseley ? moseleyReport(*settings, files, set, localeDecimalSeparator())
        : settings->json  ? jsonReport(*settings, files, pair, warnings)
                          : humanReport(*settings, files, pair, localeDecimalSeparator());
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        reportError(name, std::string("cannot write the output: ") + std::strerror(errno));
        return exitFailure;
    }
    if (!settings->plot.empty() && !drawPicture(*settings, files, pair))
        return exitFailure;
    return exitDone;
}

const CommandRegistration registration{
    {name,
     "FILE.rtg [FILTERED.rtg] [--crystal NAME|--spacing PM] [--unknown-crystal] [--anode NAME] "
     "[--order N|auto] [--dead-time US [--dead-time-model MODEL]] [--wide] [--json] "
     "[--plot OUT.png|.svg|.pdf] | "
     "--moseley OPEN.rtg FILTERED.rtg FILTERED.rtg... | --duane-hunt KV:FILE.rtg...",
     "fit and identify peaks; a filtered scan's edge; Moseley's law from edges",
     "--crystal NAME      NaCl (the default), LiF, KBr, Si or HOPG\n"
     "--spacing PM        the crystal's plane spacing d in pm instead\n"
     "--unknown-crystal   measure d from the lines' pattern alone\n"
     "--dead-time US      correct each rate for the counter's dead time in µs\n"
     "--dead-time-model MODEL\n"
     "                    non-paralysable (the default): n = m / (1 - m tau), or\n"
     "                    paralysable: m = n exp(-n tau)\n"
     "--anode NAME        the tube's anode: Cu (default), Mo, Fe, Co, Ag or W\n"
     "--order N|auto      the order 1 to 3, or auto (the default): all tried\n"
     "--wide              the table with every column, over 100 characters wide\n"
     "--json              the figures as one JSON object\n"
     "--plot FILE         also draw the spectrum or transmission as a picture\n"
     "FILTERED.rtg        a filtered scan over the same span: transmission, edge\n"
     "                    (the one recording no filter is the open scan)\n"
     "--moseley           the K edges of two or more filtered scans against one\n"
     "                    open scan, and sqrt(E) = a (Z - sigma) fitted to them\n"
     "--duane-hunt        each scan's continuum limit at its tube voltage KV\n"
     "                    (else its comment's); h from two voltages or more\n",
     runAnalyse}};

} // namespace

} // namespace kavro::cli
