#include "cli/ScanSummary.h"

#include "core/Elements.h"
#include "core/NumberText.h"
#include "scan/ScanExport.h"

#include <algorithm>
#include <cmath>

namespace kavro::cli {

namespace {

// An element list entry, or the bare index when the file holds one beyond the list.
template <typename Names> std::string nameOf(const Names& names, std::uint8_t index) {
    if (index < names.size())
        return std::string(names[index]);
    return "#" + std::to_string(index);
}

std::string detectorPosName(std::uint8_t index) {
    if (index < detectorPosCount)
        return "E. S. " + std::to_string(firstDetectorPos + index);
    return "#" + std::to_string(index);
}

class Lines {
public:
    explicit Lines(char separator) : separator_(separator) {}

    void add(const std::string& label, const std::string& value) {
        std::string line = label;
        line.resize(std::max<std::size_t>(line.size() + 1, 16), ' ');
        text_ += line + value + "\n";
    }
    std::string number(double v) const {
        std::string text = toFileText(v);
        std::replace(text.begin(), text.end(), '.', separator_);
        return text;
    }
    std::string fixed(double v, int decimals) const { return formatFixed(v, decimals, separator_); }
    char separator() const { return separator_; }
    const std::string& text() const { return text_; }

private:
    char separator_;
    std::string text_;
};

void addConditions(Lines& out, const trecdata& r) {
    out.add("Span", r.roiText(-1, out.separator()).value_or("") + " (positions " +
                        std::to_string(r.startPos) + " to " + std::to_string(r.endPos) + ")");
    out.add("Angular step", out.fixed(r.angularStep / 20.0, 2) + " deg");
    out.add("Dwell time", out.fixed(r.dwellTime / 10.0, 1) + " s");
    out.add("Angle offset", std::to_string(r.angleOffset) + " steps, offset " +
                                (r.offsetEnabled ? "enabled" : "disabled"));
    out.add("Detector HV", out.number(fromReal6(r.detectorVoltage)) + " V");
    out.add("Tube current", out.number(fromReal6(r.tubeCurrent)) + " µA");
    const std::string fullScale = r.scaleIndex < fullScaleCps.size()
                                      ? std::to_string(fullScaleCps[r.scaleIndex]) + " cps"
                                      : "#" + std::to_string(r.scaleIndex);
    out.add("Full scale", r.rangeChoice == 0 ? "auto (" + fullScale + ")" : fullScale);
    out.add("Radiator", nameOf(radiatorNames, r.radiator));
    out.add("Filter", nameOf(filterNames, r.filter) + ", " +
                          out.number(fromReal6(r.filterThickness)) + " mm");
    out.add("Detector", detectorPosName(r.detectorPos));
}

void addRegions(Lines& out, const trecdata& r) {
    out.add("Regions", r.roiCount == 0 ? "none" : std::to_string(r.roiCount));
    for (int i = 0; i < r.roiCount; ++i)
        out.add("  " + std::to_string(i + 1) + (i == r.currentRoi ? " (shown)" : ""),
                r.roiText(i, out.separator()).value_or(""));
}

void addSamples(Lines& out, const trecdata& r) {
    int measured = 0;
    int first = -1;
    int last = -1;
    double low = 0;
    double high = 0;
    for (int i = 0; i < sampleCount; ++i) {
        if (!r.samples[i].measured)
            continue;
        const double rate = r.rawRate(i);
        low = measured ? std::min(low, rate) : rate;
        high = measured ? std::max(high, rate) : rate;
        first = first < 0 ? i : first;
        last = i;
        ++measured;
    }
    if (measured == 0) {
        out.add("Samples", "none measured");
        return;
    }
    out.add("Samples", std::to_string(measured) + " measured, from " +
                           out.fixed(r.positionOf(first) / 20.0, 2) + " deg to " +
                           out.fixed(r.positionOf(last) / 20.0, 2) + " deg");
    out.add("Rates", out.fixed(low, 2) + " to " + out.fixed(high, 2) + " cps");
    out.add("Export rows", std::to_string(exportedRows(r).size()));
}

// Local maxima that stand well clear of the background (the median rate): the Bragg lines
// a student looks for first.
void addPeaks(Lines& out, const trecdata& r) {
    const std::vector<ExportRow> rows = exportedRows(r);
    if (rows.size() < 3)
        return;
    std::vector<double> rates;
    for (const ExportRow& row : rows)
        rates.push_back(row.rate);
    std::nth_element(rates.begin(), rates.begin() + rates.size() / 2, rates.end());
    const double background = rates[rates.size() / 2];
    const double threshold = std::max(3 * background, background + 50);
    constexpr double halfWindowDeg = 0.5;
    std::string peaks;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].rate < threshold)
            continue;
        bool highest = true;
        for (std::size_t j = 0; j < rows.size() && highest; ++j)
            highest = j == i || std::abs(rows[j].angle - rows[i].angle) > halfWindowDeg ||
                      rows[j].rate < rows[i].rate || (rows[j].rate == rows[i].rate && j > i);
        if (highest)
            peaks += (peaks.empty() ? "" : ", ") + out.fixed(rows[i].angle, 2) + " deg (" +
                     out.fixed(rows[i].rate, 2) + " cps)";
    }
    out.add("Peaks", peaks.empty() ? "none above " + out.fixed(threshold, 2) + " cps" : peaks);
}

} // namespace

std::string scanSummary(const trecdata& r, char decimalSeparator) {
    Lines out(decimalSeparator);
    out.add("File", r.fileName);
    addConditions(out, r);
    addRegions(out, r);
    std::string comment = r.comment;
    for (std::size_t at = comment.find('\n'); at != std::string::npos;
         at = comment.find('\n', at + 1))
        comment.insert(at + 1, 16, ' ');
    out.add("Comment", comment);
    addSamples(out, r);
    addPeaks(out, r);
    return out.text();
}

} // namespace kavro::cli
