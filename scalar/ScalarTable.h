#pragma once

#include <array>
#include <cstdint>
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
    const std::vector<Row>& rows() const { return rows_; }
    bool empty() const { return rows_[2][0].empty(); }

    // Tab-separated lines ending CR LF, Windows-1252, every row with a "No."; numeric
    // columns without blanks. False when the file could not be written whole (the lines
    // written before the failure stay).
    bool exportTableToText(const std::string& fileName) const;

private:
    std::vector<Row> rows_;
};

// The cell text with every blank removed.
std::string stripBlanks(std::string text);

} // namespace kavro
