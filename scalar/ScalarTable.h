#pragma once

#include "core/FileOutcome.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kavro {

// The scalar window's result table without the window: two header rows (names, units)
// and one row per result; an empty table has one blank result row.
class ScalarTable {
public:
    static constexpr std::size_t columns = 8;
    using Row = std::array<std::string, columns>;

    // The settings as the scalar window shows them when a result arrives.
    struct Conditions {
        std::string hvText; // volts followed by one blank
        std::string radiator, filter, detectorPos;
        std::string filterThicknessText; // as typed
        std::int32_t tubeCurrent = 0;    // microamperes
    };

    ScalarTable();

    // Appends one result row and returns it.
    const Row& appendResult(const Conditions& conditions, double rate, char decimalSeparator);
    // Appends a row as a saved table holds it; its "No." is its place in this table.
    const Row& appendRow(Row row);
    const std::vector<Row>& rows() const { return rows_; }
    bool empty() const { return rows_[2][0].empty(); }
    // Removes result row `row` (2 or more), moves the later rows up and numbers the results
    // 1, 2, 3 ...; the table keeps its blank row when it becomes empty.
    void deleteRow(std::size_t row);
    void clear();

    // Tab-separated lines ending CR LF, Windows-1252, every row with a "No."; numeric
    // columns without blanks. A failed write keeps the file there was.
    FileOutcome exportTableToText(const std::string& fileName) const;
    // The same text, for a download.
    std::string text() const;

private:
    std::vector<Row> rows_;
};

// The cell text with every blank removed.
std::string stripBlanks(std::string text);
// A numeric cell as a number: blanks removed, the given decimal separator; nullopt when it
// does not read as one (integerCell also when it is not a whole number in digits).
std::optional<double> numberCell(const std::string& text, char decimalSeparator);
std::optional<double> integerCell(const std::string& text);

} // namespace kavro
