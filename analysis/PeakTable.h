#pragma once

// The peak table as every front end shows it: the columns, their headers, units and number
// formats live here once, for the evaluation window, `kavro-cli analyse` and the exports.

#include "analysis/Evaluation.h"
#include "core/FileOutcome.h"

#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kavro::analysis {

// A cell holds a number, a text, a yes or no, or nothing (a spacing for an unidentified
// peak).
using Cell = std::variant<std::monostate, double, std::string, bool>;

struct PeakColumn {
    std::string_view key;   // the JSON name
    std::string_view title; // "λ"
    std::string_view unit;  // "pm"; empty for texts and pure numbers
    int decimals;           // of a number's text
    Cell (*value)(const Peak& peak);
};
std::span<const PeakColumn> peakColumns();

// "λ [pm]"; "Line" for a column without a unit.
std::string columnHeader(const PeakColumn& column);
// A number with the column's decimals and the given separator; a text as it is; a yes as
// the column's title in lower case ("cut"), a no as nothing.
std::string cellText(const PeakColumn& column, const Cell& cell, char decimalSeparator);
// Every column's text of one peak, in column order.
std::vector<std::string> peakRowTexts(const Peak& peak, char decimalSeparator);

// The narrow table's headers and a peak's cells there: each figure with its uncertainty
// ("31.7312 ± 0.0021"), "*" after a cut peak's line. For the terminal and the worksheet.
std::vector<std::string> compactHeaders();
std::vector<std::string> compactRowTexts(const Peak& peak, char decimalSeparator);

// The axis's unit: "°", "pm" or "keV".
std::string_view axisUnit(Axis axis);
// The peak's position on the axis with its unit: "154.2 pm", "31.73°", "8.04 keV".
std::string peakPositionText(const Peak& peak, Axis axis, char decimalSeparator);
// The peak's label on the plot: "Cu Kα, n = 1, 154.2 pm", or "unidentified, 171.3 pm";
// the figure is the peak's position on the axis.
std::string peakLabel(const Peak& peak, Axis axis, char decimalSeparator);
// "d = 282.01 ± 0.04 pm (fitted to 4 peaks with the arm's zero, whose uncertainty adds
// 0.03 pm)"; empty when no peak was identified.
std::string spacingText(const Evaluation& evaluation, char decimalSeparator);
// What else a reader must know of the figures: the arm's zero where it was fitted, the
// dead-time correction where one was made.
std::vector<std::string> evaluationNotes(const Evaluation& evaluation, char decimalSeparator);
// "Edge at 2θ = 30.62 ± 0.01°: λ = 148.9 ± 0.1 pm, E = 8.331 ± 0.005 keV, Ni K edge
// (8.333 keV)".
std::string edgeText(const Edge& edge, char decimalSeparator);

// The table for a terminal: headers, then one aligned row a peak, then the spacing. The
// narrow table fits 100 columns (each figure with its uncertainty, "*" after a cut peak's
// line); the wide one has every column.
enum class TableWidth { narrow, wide };
std::string peakTableText(const Evaluation& evaluation, char decimalSeparator,
                          TableWidth width = TableWidth::narrow);

// CSV in UTF-8 with the headers as the first row; fields are separated by ';' where the
// decimal separator is ',', else by ','.
std::string peakTableCsv(const Evaluation& evaluation, char decimalSeparator);
FileOutcome exportPeaksCsv(const Evaluation& evaluation, const std::string& path,
                           char decimalSeparator);
// An .xlsx workbook: the headers, then numbers as numbers and texts as texts.
FileOutcome exportPeaksXlsx(const Evaluation& evaluation, const std::string& path);

} // namespace kavro::analysis
