#include "analysis/PeakTable.h"

#include "core/NumberText.h"
#include "core/ReplaceFile.h"
#include "core/Uncertainty.h"
#include "scan/WorkbookFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

namespace kavro::analysis {

namespace {

Cell optionalNumber(const std::optional<double>& v) {
    return v ? Cell(*v) : Cell();
}

constexpr std::array<PeakColumn, 16> columns{{
    {"line", "Line", "", 0,
     [](const Peak& p) { return Cell(p.line ? p.line->label() : std::string("unidentified")); }},
    {"centreDeg", "2θ", "°", 3, [](const Peak& p) { return Cell(p.centreDeg); }},
    {"centreUncertaintyDeg", "u(2θ)", "°", 4,
     [](const Peak& p) { return Cell(p.centreUncertaintyDeg); }},
    {"fwhmDeg", "FWHM", "°", 3, [](const Peak& p) { return Cell(p.fwhmDeg); }},
    {"heightCps", "Height", "cps", 1, [](const Peak& p) { return Cell(p.heightCps); }},
    {"netAreaCounts", "Net area", "counts", 0, [](const Peak& p) { return Cell(p.netAreaCounts); }},
    {"netAreaUncertaintyCounts", "u(net area)", "counts", 0,
     [](const Peak& p) { return Cell(p.netAreaUncertaintyCounts); }},
    {"wavelengthPm", "λ", "pm", 2, [](const Peak& p) { return Cell(p.wavelengthPm); }},
    {"wavelengthUncertaintyPm", "u(λ)", "pm", 3,
     [](const Peak& p) { return Cell(p.wavelengthUncertaintyPm); }},
    {"energyKeV", "E", "keV", 3, [](const Peak& p) { return Cell(p.energyKeV); }},
    {"energyUncertaintyKeV", "u(E)", "keV", 4,
     [](const Peak& p) { return Cell(p.energyUncertaintyKeV); }},
    {"spacingPm", "d", "pm", 2, [](const Peak& p) { return optionalNumber(p.spacingPm); }},
    {"spacingUncertaintyPm", "u(d)", "pm", 3,
     [](const Peak& p) { return optionalNumber(p.spacingUncertaintyPm); }},
    {"profile", "Profile", "", 0,
     [](const Peak& p) { return Cell(std::string(profileName(p.profile))); }},
    {"reducedChiSquare", "χ²/ν", "", 2, [](const Peak& p) { return Cell(p.reducedChiSquare); }},
    {"cut", "Cut", "", 0, [](const Peak& p) { return Cell(p.cut); }},
}};

// Columns whose digits follow another column's uncertainty; an uncertainty column follows
// itself.
constexpr std::pair<std::string_view, std::string_view> uncertaintyColumns[] = {
    {"centreDeg", "centreUncertaintyDeg"},
    {"centreUncertaintyDeg", "centreUncertaintyDeg"},
    {"netAreaCounts", "netAreaUncertaintyCounts"},
    {"netAreaUncertaintyCounts", "netAreaUncertaintyCounts"},
    {"wavelengthPm", "wavelengthUncertaintyPm"},
    {"wavelengthUncertaintyPm", "wavelengthUncertaintyPm"},
    {"energyKeV", "energyUncertaintyKeV"},
    {"energyUncertaintyKeV", "energyUncertaintyKeV"},
    {"spacingPm", "spacingUncertaintyPm"},
    {"spacingUncertaintyPm", "spacingUncertaintyPm"},
};

const PeakColumn* columnByKey(std::string_view key) {
    const auto found = std::ranges::find(columns, key, &PeakColumn::key);
    return found == columns.end() ? nullptr : &*found;
}

// The uncertainty that goes with a column's figure for this peak; empty when it has none.
std::optional<double> uncertaintyOf(std::string_view key, const Peak& peak) {
    const auto pair = std::ranges::find(uncertaintyColumns, key,
                                        &std::pair<std::string_view, std::string_view>::first);
    if (pair == std::end(uncertaintyColumns))
        return std::nullopt;
    const Cell cell = columnByKey(pair->second)->value(peak);
    const double* u = std::get_if<double>(&cell);
    return u ? std::optional(*u) : std::nullopt;
}

// The decimals of a column's figure for this peak: what its uncertainty supports, else the
// column's own.
int decimalsFor(const PeakColumn& column, const Peak& peak) {
    return decimalsForUncertainty(uncertaintyOf(column.key, peak), column.decimals);
}

std::string numberText(const Cell& cell, int decimals, const PeakColumn& column,
                       char decimalSeparator) {
    if (const double* number = std::get_if<double>(&cell))
        return formatFixed(*number, decimals, decimalSeparator);
    return cellText(column, cell, decimalSeparator);
}

// Characters on a terminal: UTF-8 bytes that do not continue a character.
std::size_t displayWidth(std::string_view text) {
    return std::size_t(std::ranges::count_if(text, [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string csvField(const std::string& text, char delimiter) {
    if (text.find_first_of(std::string{delimiter, '"', '\n', '\r'}) == std::string::npos)
        return text;
    std::string out = "\"";
    for (char c : text)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// Each column as wide as its widest text, so no header or figure shows as "###".
lxw_error setColumnWidths(lxw_worksheet* sheet, const Evaluation& evaluation) {
    constexpr double margin = 2;
    lxw_error error = LXW_NO_ERROR;
    for (std::size_t c = 0; error == LXW_NO_ERROR && c < columns.size(); ++c) {
        std::size_t width = displayWidth(columnHeader(columns[c]));
        for (const Peak& peak : evaluation.peaks)
            width = std::max(width, displayWidth(peakRowTexts(peak, '.')[c]));
        error = worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), double(width) + margin,
                                     nullptr);
    }
    return error;
}

lxw_error fillSheet(lxw_worksheet* sheet, const Evaluation& evaluation) {
    lxw_error error = setColumnWidths(sheet, evaluation);
    for (std::size_t c = 0; error == LXW_NO_ERROR && c < columns.size(); ++c)
        error = worksheet_write_string(sheet, 0, lxw_col_t(c), columnHeader(columns[c]).c_str(),
                                       nullptr);
    for (std::size_t r = 0; error == LXW_NO_ERROR && r < evaluation.peaks.size(); ++r)
        for (std::size_t c = 0; error == LXW_NO_ERROR && c < columns.size(); ++c) {
            const Cell cell = columns[c].value(evaluation.peaks[r]);
            const auto row = lxw_row_t(r + 1);
            if (const double* number = std::get_if<double>(&cell))
                error = worksheet_write_number(sheet, row, lxw_col_t(c), *number, nullptr);
            else if (const std::string* text = std::get_if<std::string>(&cell))
                error = worksheet_write_string(sheet, row, lxw_col_t(c), text->c_str(), nullptr);
            else if (const bool* yes = std::get_if<bool>(&cell))
                error = worksheet_write_boolean(sheet, row, lxw_col_t(c), *yes, nullptr);
        }
    return error;
}

} // namespace

std::span<const PeakColumn> peakColumns() {
    return columns;
}

std::string columnHeader(const PeakColumn& column) {
    std::string header(column.title);
    if (!column.unit.empty())
        header += " [" + std::string(column.unit) + "]";
    return header;
}

std::string cellText(const PeakColumn& column, const Cell& cell, char decimalSeparator) {
    if (const double* number = std::get_if<double>(&cell))
        return formatFixed(*number, column.decimals, decimalSeparator);
    if (const std::string* text = std::get_if<std::string>(&cell))
        return *text;
    if (const bool* yes = std::get_if<bool>(&cell); yes && *yes) {
        std::string text(column.title);
        std::ranges::transform(text, text.begin(), [](unsigned char c) { return std::tolower(c); });
        return text;
    }
    return {};
}

std::vector<std::string> peakRowTexts(const Peak& peak, char decimalSeparator) {
    std::vector<std::string> out;
    for (const PeakColumn& column : columns)
        out.push_back(
            numberText(column.value(peak), decimalsFor(column, peak), column, decimalSeparator));
    return out;
}

std::string_view axisUnit(Axis axis) {
    switch (axis) {
    case Axis::armAngle:
    case Axis::braggAngle:
        return "°";
    case Axis::wavelength:
        return "pm";
    case Axis::energy:
        return "keV";
    }
    return "";
}

std::string peakPositionText(const Peak& peak, Axis axis, char decimalSeparator) {
    const auto text = [&](double v, int decimals) {
        const std::string_view unit = axisUnit(axis);
        return formatFixed(v, decimals, decimalSeparator) + (unit == "°" ? "" : " ") +
               std::string(unit);
    };
    switch (axis) {
    case Axis::armAngle:
        return text(peak.centreDeg, 2);
    case Axis::braggAngle:
        return text(braggAngleDeg(peak.centreDeg), 2);
    case Axis::wavelength:
        return text(peak.wavelengthPm, 1);
    case Axis::energy:
        return text(peak.energyKeV, 2);
    }
    return {};
}

std::string peakLabel(const Peak& peak, Axis axis, char decimalSeparator) {
    return (peak.line ? peak.line->label() : std::string("unidentified")) + ", " +
           peakPositionText(peak, axis, decimalSeparator);
}

std::string spacingText(const Evaluation& evaluation, char decimalSeparator) {
    if (!evaluation.meanSpacingPm)
        return {};
    const auto identified = std::ranges::count_if(
        evaluation.peaks, [](const Peak& p) { return p.spacingPm.has_value(); });
    std::string text = "d = " +
                       withUncertainty(*evaluation.meanSpacingPm,
                                       evaluation.meanSpacingUncertaintyPm, 2, decimalSeparator) +
                       " pm (fitted to " + std::to_string(identified) +
                       (identified == 1 ? " peak" : " peaks");
    if (evaluation.spacingZeroPartPm)
        text += " with the arm's zero, whose uncertainty adds " +
                formatFixed(*evaluation.spacingZeroPartPm, 2, decimalSeparator) + " pm";
    return text + ")";
}

namespace {

// "Kβ1 for Kα": each line the other reading names in place of the one named.
std::string otherLinesText(const Evaluation& evaluation, const OtherReading& other) {
    std::vector<std::string> pairs;
    for (std::size_t k = 0; k < evaluation.peaks.size() && k < other.lines.size(); ++k) {
        const auto& named = evaluation.peaks[k].line;
        const auto& instead = other.lines[k];
        const std::string pair = (instead ? instead->line : std::string("nothing")) + " for " +
                                 (named ? named->line : std::string("nothing"));
        if ((named || instead) && (!named || !instead || named->line != instead->line) &&
            std::ranges::find(pairs, pair) == pairs.end())
            pairs.push_back(pair);
    }
    std::string text;
    for (const std::string& pair : pairs)
        text += (text.empty() ? "" : ", ") + pair;
    return text.empty() ? "the orders otherwise" : text;
}

} // namespace

std::vector<std::string> evaluationNotes(const Evaluation& evaluation, char decimalSeparator) {
    std::vector<std::string> notes;
    if (!evaluation.zeroNotice.empty()) {
        std::string notice = evaluation.zeroNotice;
        if (decimalSeparator != '.')
            std::ranges::replace(notice, '.', decimalSeparator);
        notes.push_back(notice);
    } else if (evaluation.armZeroDeg) {
        notes.push_back(
            "the arm's zero stands " + formatFixed(*evaluation.armZeroDeg, 3, decimalSeparator) +
            " ± " + formatFixed(evaluation.armZeroUncertaintyDeg.value_or(0), 3, decimalSeparator) +
            "° off in 2θ: within its uncertainty");
    }
    const auto f = [&](double v, int decimals) {
        return formatFixed(v, decimals, decimalSeparator);
    };
    if (!evaluation.assumedZeroNotice.empty()) {
        std::string notice = evaluation.assumedZeroNotice;
        if (decimalSeparator != '.')
            std::ranges::replace(notice, '.', decimalSeparator);
        notes.push_back(notice);
    }
    if (const auto& other = evaluation.otherReading)
        notes.push_back("the same angles fit d = " + f(other->spacingPm, 2) + " ± " +
                        f(other->spacingUncertaintyPm, 2) + " pm with the arm's zero at " +
                        f(other->armZeroDeg, 2) + " ± " + f(other->armZeroUncertaintyDeg, 2) +
                        "° as well, reading " + otherLinesText(evaluation, *other) +
                        ": nothing measured tells the two readings apart");
    if (evaluation.largestDeadTimeCorrection)
        notes.push_back(
            std::string(
                evaluation.deadTimeModel == DeadTimeModel::paralysable
                    ? "dead-time correction for a paralysable counter, m = n e^(−nτ)"
                    : "dead-time correction for a non-paralysable counter, n = m / (1 − mτ)") +
            ": rates raised by up to " + f(*evaluation.largestDeadTimeCorrection * 100, 1) + " %");
    return notes;
}

std::string edgeText(const Edge& edge, char decimalSeparator) {
    // Each figure to the digits its uncertainty has.
    const auto u = [&](double v, double uncertainty, int fallback) {
        return withUncertainty(v, uncertainty, fallback, decimalSeparator);
    };
    std::string text = "Edge at 2θ = " + u(edge.armAngleDeg, edge.armAngleUncertaintyDeg, 2) +
                       "°: λ = " + u(edge.wavelengthPm, edge.wavelengthUncertaintyPm, 1) +
                       " pm, E = " + u(edge.energyKeV, edge.energyUncertaintyKeV, 3) + " keV, ";
    if (!edge.element)
        return text + "no tabulated K edge near";
    return text + std::string(edge.element->element) + " K edge (" +
           formatFixed(edge.element->energyKeV, 3, decimalSeparator) + " keV)";
}

namespace {

// The narrow table's columns: the figure with its uncertainty in one cell.
struct NarrowColumn {
    std::string_view key;
    std::string_view header;
};
constexpr NarrowColumn narrowColumns[] = {
    {"line", "Line"},         {"centreDeg", "2θ [°]"}, {"wavelengthPm", "λ [pm]"},
    {"energyKeV", "E [keV]"}, {"spacingPm", "d [pm]"}, {"netAreaCounts", "Area [counts]"},
};

std::string narrowCell(const NarrowColumn& narrow, const Peak& peak, char decimalSeparator) {
    const PeakColumn& column = *columnByKey(narrow.key);
    const Cell cell = column.value(peak);
    const double* value = std::get_if<double>(&cell);
    if (!value) {
        const std::string text = cellText(column, cell, decimalSeparator);
        return narrow.key == "line" && peak.cut ? text + "*" : text;
    }
    return withUncertainty(*value, uncertaintyOf(narrow.key, peak), column.decimals,
                           decimalSeparator);
}

std::string alignedRows(const std::vector<std::vector<std::string>>& rows,
                        const std::vector<bool>& textColumns) {
    std::vector<std::size_t> widths(textColumns.size(), 0);
    for (const auto& row : rows)
        for (std::size_t c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], displayWidth(row[c]));
    std::string out;
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            // Texts to the left, numbers to the right.
            const std::string pad(widths[c] - displayWidth(row[c]), ' ');
            line += (c ? "  " : "") + (textColumns[c] ? row[c] + pad : pad + row[c]);
        }
        out += line.erase(line.find_last_not_of(' ') + 1) + "\n";
    }
    return out;
}

} // namespace

std::vector<std::string> compactHeaders() {
    std::vector<std::string> out;
    for (const NarrowColumn& column : narrowColumns)
        out.emplace_back(column.header);
    return out;
}

std::vector<std::string> compactRowTexts(const Peak& peak, char decimalSeparator) {
    std::vector<std::string> out;
    for (const NarrowColumn& column : narrowColumns)
        out.push_back(narrowCell(column, peak, decimalSeparator));
    return out;
}

std::string peakTableText(const Evaluation& evaluation, char decimalSeparator, TableWidth width) {
    std::vector<std::vector<std::string>> rows;
    std::vector<bool> textColumns;
    if (width == TableWidth::wide) {
        rows.emplace_back();
        for (const PeakColumn& column : columns) {
            rows.back().push_back(columnHeader(column));
            textColumns.push_back(column.unit.empty() && column.decimals == 0);
        }
        for (const Peak& peak : evaluation.peaks)
            rows.push_back(peakRowTexts(peak, decimalSeparator));
    } else {
        rows.push_back(compactHeaders());
        for (const NarrowColumn& column : narrowColumns)
            textColumns.push_back(column.key == "line");
        for (const Peak& peak : evaluation.peaks)
            rows.push_back(compactRowTexts(peak, decimalSeparator));
    }
    std::string out = alignedRows(rows, textColumns);
    if (evaluation.peaks.empty())
        out += "No peaks found.\n";
    else if (width == TableWidth::narrow && std::ranges::any_of(evaluation.peaks, &Peak::cut))
        out += "* at the span's edge: the fit saw only part of the peak\n";
    if (const std::string spacing = spacingText(evaluation, decimalSeparator); !spacing.empty())
        out += spacing + "\n";
    for (const std::string& note : evaluationNotes(evaluation, decimalSeparator))
        out += note + "\n";
    return out;
}

std::string peakTableCsv(const Evaluation& evaluation, char decimalSeparator) {
    const char delimiter = decimalSeparator == ',' ? ';' : ',';
    std::string out;
    const auto addRow = [&](const std::vector<std::string>& cells) {
        for (std::size_t c = 0; c < cells.size(); ++c)
            out += (c ? std::string(1, delimiter) : std::string()) + csvField(cells[c], delimiter);
        out += "\r\n";
    };
    std::vector<std::string> headers;
    for (const PeakColumn& column : columns)
        headers.push_back(columnHeader(column));
    addRow(headers);
    for (const Peak& peak : evaluation.peaks)
        addRow(peakRowTexts(peak, decimalSeparator));
    return out;
}

FileOutcome exportPeaksCsv(const Evaluation& evaluation, const std::string& path,
                           char decimalSeparator) {
    // The byte-order mark makes spreadsheet programs read the file as UTF-8 ("2θ [°]").
    return replaceFile(path, "\xEF\xBB\xBF" + peakTableCsv(evaluation, decimalSeparator));
}

FileOutcome exportPeaksXlsx(const Evaluation& evaluation, const std::string& path) {
    NewWorkbook workbook(path);
    lxw_worksheet* sheet = workbook.addSheet("Peaks");
    const lxw_error filled =
        sheet == nullptr ? LXW_ERROR_MEMORY_MALLOC_FAILED : fillSheet(sheet, evaluation);
    if (filled != LXW_NO_ERROR)
        return {"Cannot make the workbook " + path + ": " + lxw_strerror(filled)};
    return workbook.saveAs(path);
}

} // namespace kavro::analysis
