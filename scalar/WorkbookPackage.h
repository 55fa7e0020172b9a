#pragma once

#include <string>
#include <vector>

namespace kavro {

struct CellNumber {
    int row;    // from 1
    int column; // from 1
    double value;
};

// "D12" for row 12, column 4.
std::string cellReference(int row, int column);

struct FillOutcome {
    enum class Failure { None, Source, Target }; // the workbook read, or the copy written
    Failure failure = Failure::None;
    std::string error;
    bool ok() const { return failure == Failure::None; }
};

// Writes a copy of the .xlsx workbook `source` to `target` with the numbers set in its first
// worksheet, the cached results of every worksheet's formulas dropped and a full
// recalculation asked for when it is opened; every other part of the package is copied as
// it was. The previous target stays when anything fails.
FillOutcome fillWorkbookCopy(const std::string& source, const std::string& target,
                             const std::vector<CellNumber>& cells);

} // namespace kavro
