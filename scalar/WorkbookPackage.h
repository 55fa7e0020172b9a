#pragma once

#include <cstdint>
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

// No part of a workbook the program fills comes near this; a larger declared size is
// damage (or a trap), refused before anything is allocated for it.
inline constexpr std::uint64_t largestWorkbookPart = std::uint64_t(64) << 20;

// Why `source` cannot be filled, in one line naming it: no plain file (a folder, a FIFO, a
// device), not a package, an entry that is damaged or too large, no first worksheet; empty
// when it can. Never throws.
std::string workbookTemplateProblem(const std::string& source);

// Writes a copy of the .xlsx workbook `source` to `target` with the numbers set in its first
// worksheet, the cached results of every worksheet's formulas dropped and a full
// recalculation asked for when it is opened; every other part of the package is copied as
// it was. A template with any of the problems above is refused, so no damage is passed on
// and the values never go missing. The previous target stays when anything fails, and no
// temporary file is left; never throws.
FillOutcome fillWorkbookCopy(const std::string& source, const std::string& target,
                             const std::vector<CellNumber>& cells);

} // namespace kavro
