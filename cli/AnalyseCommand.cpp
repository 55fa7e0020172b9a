// kavro-cli analyse: the evaluation window's figures for one scan file, or the
// transmission and absorption edge of a filtered scan against an open one.
#include "analysis/Evaluation.h"
#include "analysis/PeakTable.h"
#include "cli/Command.h"
#include "cli/CommandArgs.h"
#include "cli/DeviceOptions.h"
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

struct AnalyseSettings {
    Options options;
    std::string crystal; // "NaCl (200)"; empty for a typed spacing
    bool json = false;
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

std::optional<EvaluatedFile> evaluateFile(const std::string& path, const Options& options) {
    const auto record = loadScanOrReport(name, path);
    if (!record)
        return std::nullopt;
    EvaluatedFile file{path, {}, {}, {}};
    {
        auto guard = record->lock();
        file.spectrum = spectrumOf(*record);
        file.conditions = scanConditionsOf(*record);
    }
    file.evaluation = evaluate(file.spectrum, options);
    return file;
}

std::string anodeOf(const AnalyseSettings& s, const EvaluatedFile& file) {
    if (!s.options.anode.empty())
        return s.options.anode;
    return file.spectrum.anode.empty() ? "Cu" : file.spectrum.anode;
}

std::string ordersText(int order) {
    return order == 0 ? "orders 1 to 3" : "order " + std::to_string(order);
}

std::string humanReport(const AnalyseSettings& s, const std::vector<EvaluatedFile>& files,
                        const std::optional<Transmission>& transmission, char separator) {
    std::string out;
    for (const EvaluatedFile& f : files) {
        const std::size_t count = f.evaluation.peaks.size();
        out += f.path + ": " + std::to_string(count) + (count == 1 ? " peak" : " peaks") + " (" +
               (s.crystal.empty() ? std::string() : s.crystal + ", ") +
               "d = " + formatFixed(s.options.spacingPm, 2, separator) + " pm; anode " +
               anodeOf(s, f) + "; " + ordersText(s.options.order) + ")\n";
        out += peakTableText(f.evaluation, separator, s.width) + "\n";
    }
    if (!transmission)
        return out;
    out += "Transmission " + files[1].path + " / " + files[0].path + " at " +
           std::to_string(transmission->armAngleDeg.size()) + " positions\n";
    for (const Peak& peak : files[0].evaluation.peaks)
        if (const auto t = transmissionAt(*transmission, peak.centreDeg))
            out += "  " + peakLabel(peak, Axis::wavelength, separator) +
                   ": T = " + formatFixed(*t, 3, separator) + "\n";
    out += transmission->edge ? edgeText(*transmission->edge, separator) + "\n"
                              : "No absorption edge found.\n";
    return out;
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
    if (peak.line) {
        JsonObject line;
        line.add("anode", jsonString(peak.line->anode));
        line.add("line", jsonString(peak.line->line));
        line.add("order", peak.line->order);
        line.add("tabulatedPm", jsonNumber(peak.line->tabulatedPm));
        o.add("identification", line.close());
    } else {
        o.add("identification", "null");
    }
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
                       const std::optional<Transmission>& transmission) {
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
        scans += (scans.size() > 1 ? "," : "") + scan.close();
    }
    o.add("scans", scans + "]");
    if (transmission) {
        JsonObject t;
        t.add("positions", static_cast<long long>(transmission->armAngleDeg.size()));
        t.add("armAngleDeg", numbersJson(transmission->armAngleDeg));
        t.add("transmission", numbersJson(transmission->transmission));
        std::string atPeaks = "[";
        for (const Peak& peak : files[0].evaluation.peaks) {
            JsonObject at;
            at.add("centreDeg", jsonNumber(peak.centreDeg));
            at.add("line", peak.line ? jsonString(peak.line->label()) : "null");
            at.add("transmission", optionalReal(transmissionAt(*transmission, peak.centreDeg)));
            atPeaks += (atPeaks.size() > 1 ? "," : "") + at.close();
        }
        t.add("atPeaks", atPeaks + "]");
        if (const auto& edge = transmission->edge) {
            JsonObject e;
            e.add("armAngleDeg", jsonNumber(edge->armAngleDeg));
            e.add("wavelengthPm", jsonNumber(edge->wavelengthPm));
            e.add("energyKeV", jsonNumber(edge->energyKeV));
            e.add("element", edge->element ? jsonString(edge->element->element) : "null");
            e.add("tabulatedKeV", edge->element ? jsonNumber(edge->element->energyKeV) : "null");
            t.add("edge", e.close());
        } else {
            t.add("edge", "null");
        }
        o.add("transmission", t.close());
    }
    return o.close() + "\n";
}

// The window's picture: the spectra against wavelength with their peaks labelled, or the
// transmission with its edge for a pair.
bool drawPicture(const AnalyseSettings& s, const std::vector<EvaluatedFile>& files,
                 const std::optional<Transmission>& transmission) {
    EvaluationPlotRequest request;
    for (const EvaluatedFile& f : files)
        request.spectra.push_back({f.path, f.spectrum, f.evaluation});
    request.axis = Axis::wavelength;
    request.spacingPm = s.options.spacingPm;
    request.order = std::max(s.options.order, 1);
    request.transmission = transmission;
    request.decimalSeparator = localeDecimalSeparator();
    PictureApplication app(name);
    std::string error;
    if (!writeEvaluationPicture(s.plot, request, error)) {
        reportError(name, error);
        return false;
    }
    return true;
}

int runAnalyse(const std::vector<std::string>& args) {
    OptionSpec spec;
    spec.flags = {"--json", "--wide"};
    spec.valueOptions = {"--crystal", "--spacing", "--anode", "--order", "--plot"};
    spec.exclusive = {{"--crystal", "--spacing"}};
    const auto parsed = parseCommandArgs(name, args, spec, 1, 2);
    if (!parsed)
        return exitUsage;
    const auto settings = settingsFrom(*parsed);
    if (!settings)
        return exitFailure;
    std::vector<EvaluatedFile> files;
    for (const std::string& path : parsed->operands) {
        auto file = evaluateFile(path, settings->options);
        if (!file)
            return exitFailure;
        files.push_back(std::move(*file));
    }
    std::optional<Transmission> transmission;
    if (files.size() == 2)
        transmission = transmissionOf(files[0].spectrum, files[1].spectrum, settings->options);

    const std::string text =
        settings->json ? jsonReport(*settings, files, transmission)
                       : humanReport(*settings, files, transmission, localeDecimalSeparator());
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        reportError(name, std::string("cannot write the output: ") + std::strerror(errno));
        return exitFailure;
    }
    if (!settings->plot.empty() && !drawPicture(*settings, files, transmission))
        return exitFailure;
    return exitDone;
}

const CommandRegistration registration{
    {name,
     "FILE.rtg [FILTERED.rtg] [--crystal NAME|--spacing PM] [--anode NAME] [--order N|auto] "
     "[--wide] [--json] [--plot OUT.png|.svg|.pdf]",
     "fit and identify a scan's peaks; with a filtered scan, its absorption edge",
     "--crystal NAME      NaCl (the default), LiF, KBr, Si or HOPG\n"
     "--spacing PM        the crystal's plane spacing d in pm instead\n"
     "--anode NAME        the tube's anode: Cu (default), Mo, Fe, Co, Ag or W\n"
     "--order N|auto      the order 1 to 3, or auto (the default): each tried\n"
     "--wide              the table with every column, over 100 characters wide\n"
     "--json              the figures as one JSON object\n"
     "--plot FILE         also draw the spectrum or transmission as a picture\n"
     "FILTERED.rtg        a filtered scan over the same span: transmission, edge\n",
     runAnalyse}};

} // namespace

} // namespace kavro::cli
