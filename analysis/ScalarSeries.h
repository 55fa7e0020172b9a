#pragma once

// The scalar window's result rows as numbers, for the fits of the experiments measured in
// scalar mode (the counter's plateau, attenuation, the counter's dead time).

#include "scalar/ScalarTable.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::analysis {

struct ScalarRow {
    double hvVolts = 0.0;
    std::string radiator, filter, detectorPos;
    double filterThicknessMm = 0.0;
    double tubeCurrentUa = 0.0;
    double rateCps = 0.0;
};

// Every result row of the table; throws NotAMeasurement naming the row and column of a
// cell that does not read as a number.
std::vector<ScalarRow> scalarRowsOf(const ScalarTable& table, char decimalSeparator);

// What each fit needs beyond the rows.
struct SeriesOptions {
    // The counting time of every row; unknown (a table read back from a file) when empty:
    // the rows' scatter then sets the uncertainties.
    std::optional<double> countTimeS;
};

namespace detail {
// Throws NotAMeasurement unless every row has the same text in `field` ("radiator").
void requireOneSetting(std::span<const ScalarRow> rows, std::string ScalarRow::*member,
                       std::string_view field);
// Throws NotAMeasurement for fewer than `least` rows with different values of `value`
// (`what` in the plural: "detector HVs").
void requireDistinct(std::span<const ScalarRow> rows, double ScalarRow::*value, std::size_t least,
                     std::string_view what);
// The counting times as the counting fit takes them: one per row, or none when unknown.
std::vector<double> countTimes(std::size_t rows, const SeriesOptions& options);
} // namespace detail

} // namespace kavro::analysis
