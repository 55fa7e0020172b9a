#include "scalar/ScalarTable.h"

#include "core/Codepage.h"
#include "core/NumberText.h"
#include "core/ReplaceFile.h"

#include <algorithm>
#include <charconv>

namespace kavro {

ScalarTable::ScalarTable()
    : rows_{{"No.", "DHV", "RRS", "FS", "DP", "FT", "XRTC", "Intensity"},
            {"", "[V]", "", "", "", "[mm]", "[\u00b5A]", "[cps]"},
            Row{}} {}

const ScalarTable::Row& ScalarTable::appendResult(const Conditions& c, double rate,
                                                  char decimalSeparator) {
    return appendRow({"", c.hvText, c.radiator, c.filter, c.detectorPos, c.filterThicknessText,
                      std::to_string(c.tubeCurrent), formatFixed(rate, 2, decimalSeparator)});
}

const ScalarTable::Row& ScalarTable::appendRow(Row row) {
    if (!empty())
        rows_.emplace_back();
    row[0] = std::to_string(rows_.size() - 2); // the row index less one
    rows_.back() = std::move(row);
    return rows_.back();
}

void ScalarTable::deleteRow(std::size_t row) {
    if (row < 2 || row >= rows_.size())
        return;
    rows_.erase(rows_.begin() + std::ptrdiff_t(row));
    if (rows_.size() < 3)
        rows_.emplace_back();
    if (!empty())
        for (std::size_t r = 2; r < rows_.size(); ++r)
            rows_[r][0] = std::to_string(r - 1);
}

void ScalarTable::clear() {
    rows_.resize(3);
    rows_[2] = Row{};
}

std::optional<double> numberCell(const std::string& text, char decimalSeparator) {
    return parseNumber(stripBlanks(text), decimalSeparator);
}

std::optional<double> integerCell(const std::string& text) {
    const std::string digits = stripBlanks(text);
    long value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size())
        return std::nullopt;
    return double(value);
}

std::string stripBlanks(std::string text) {
    std::erase(text, ' ');
    return text;
}

FileOutcome ScalarTable::exportTableToText(const std::string& fileName) const {
    return replaceFile(fileName, text());
}

std::string ScalarTable::text() const {
    std::string text;
    for (const Row& row : rows_) {
        if (row[0].empty())
            continue;
        std::string line;
        for (std::size_t col = 0; col < columns; ++col) {
            const bool numeric = col == 1 || col == 5 || col == 6 || col == 7;
            line += numeric ? stripBlanks(row[col]) : row[col];
            line += col + 1 < columns ? "\t" : "\r\n";
        }
        text += utf8ToCp1252(line);
    }
    return text;
}

} // namespace kavro
