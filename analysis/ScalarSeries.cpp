/*
 * Turns the scalar table's text cells into numeric rows and holds the checks that the fits share.
 * A cell or a set of rows that cannot serve ends in NotAMeasurement, whose message is worded for
 * the operator, so a fit can call the checks in turn and go on without testing a result.
 */
#include "analysis/ScalarSeries.h"

#include "analysis/Evaluation.h"
#include "core/NumberText.h"

#include <algorithm>
#include <set>

namespace kavro::analysis {

namespace {

// Tries the caller's separator first and the other only when that gives no number. The message
// takes the row's name from its first cell and the column's from the table's first row.
double cellNumber(const ScalarTable& table, const ScalarTable::Row& row, std::size_t column,
                  char separator) {
    // A table saved under another language may hold the other decimal separator; kavro never
    // writes a thousands separator, so either reads unambiguously.
    auto value = numberCell(row[column], separator);
    if (!value)
        value = numberCell(row[column], separator == ',' ? '.' : ',');
    if (!value)
        throw NotAMeasurement("row " + row[0] + ": the " + table.rows()[0][column] + " cell \"" +
                              row[column] + "\" is no number");
    return *value;
}

} // namespace

std::vector<ScalarRow> scalarRowsOf(const ScalarTable& table, char decimalSeparator) {
    std::vector<ScalarRow> rows;
    if (table.empty())
        return rows;
    // Results begin at the third row; the first holds the column names that cellNumber quotes.
    for (std::size_t r = 2; r < table.rows().size(); ++r) {
        const ScalarTable::Row& row = table.rows()[r];
        const auto number = [&](std::size_t column) {
            return cellNumber(table, row, column, decimalSeparator);
        };
        // Positional: the order must follow the declaration of ScalarRow's members.
        rows.push_back({number(1), row[2], row[3], row[4], number(5), number(6), number(7)});
    }
    return rows;
}

namespace detail {

// The member pointer lets one check serve radiator, filter and detector position. Texts are
// compared exactly, and no rows at all pass.
void requireOneSetting(std::span<const ScalarRow> rows, std::string ScalarRow::*member,
                       std::string_view field) {
    std::set<std::string> seen;
    for (const ScalarRow& row : rows)
        seen.insert(row.*member);
    if (seen.size() <= 1)
        return;
    std::string list;
    for (const std::string& s : seen)
        list += (list.empty() ? "" : ", ") + s;
    throw NotAMeasurement("the rows mix " + std::string(field) + "s (" + list +
                          "): fit one series at a time");
}

// Counts values, not rows: 400, 400, 420, 440 and 460 V are four different HVs and fail a need of
// five. Values are compared exactly, without a tolerance.
void requireDistinct(std::span<const ScalarRow> rows, double ScalarRow::*value, std::size_t least,
                     std::string_view what) {
    std::set<double> values;
    for (const ScalarRow& row : rows)
        values.insert(row.*value);
    if (values.size() >= least)
        return;
    throw NotAMeasurement("the fit needs rows at " + std::to_string(least) + " different " +
                          std::string(what) + "; the table has " + std::to_string(values.size()));
}

std::vector<double> countTimes(std::size_t rows, const SeriesOptions& options) {
    // An empty result means the time is unknown, not that there are no rows.
    if (!options.countTimeS)
        return {};
    // Written as a negation so that NaN is refused along with zero and negative times.
    if (!(*options.countTimeS > 0))
        throw NotAMeasurement("a counting time of " + formatFixed(*options.countTimeS, 1, '.') +
                              " s is no measurement");
    return std::vector<double>(rows, *options.countTimeS);
}

} // namespace detail

} // namespace kavro::analysis
