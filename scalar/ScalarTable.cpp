#include "scalar/ScalarTable.h"

#include "core/Codepage.h"
#include "core/NumberText.h"

#include <algorithm>
#include <fstream>

namespace kavro {

ScalarTable::ScalarTable()
    : rows_{{"No.", "DHV", "RRS", "FS", "DP", "FT", "XRTC", "Intensity"},
            {"", "[V]", "", "", "", "[mm]", "[\u00b5A]", "[cps]"},
            Row{}} {}

const ScalarTable::Row& ScalarTable::appendResult(const Conditions& c, double rate,
                                                  char decimalSeparator) {
    if (!empty())
        rows_.emplace_back();
    Row& row = rows_.back();
    row = {std::to_string(rows_.size() - 2), // the row index less one
           c.hvText,
           c.radiator,
           c.filter,
           c.detectorPos,
           c.filterThicknessText,
           std::to_string(c.tubeCurrent),
           formatFixed(rate, 2, decimalSeparator)};
    return row;
}

std::string stripBlanks(std::string text) {
    std::erase(text, ' ');
    return text;
}

bool ScalarTable::exportTableToText(const std::string& fileName) const {
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    for (const Row& row : rows_) {
        if (row[0].empty())
            continue;
        std::string line;
        for (std::size_t col = 0; col < columns; ++col) {
            const bool numeric = col == 1 || col == 5 || col == 6 || col == 7;
            line += numeric ? stripBlanks(row[col]) : row[col];
            line += col + 1 < columns ? "\t" : "\r\n";
        }
        out << utf8ToCp1252(line);
        if (!out)
            return false;
    }
    out.flush();
    return bool(out);
}

} // namespace kavro
