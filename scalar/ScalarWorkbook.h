#pragma once

#include "scalar/ScalarTable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kavro {

// How a spreadsheet save went, as the scalar window reports it: one error box per failed
// step, the workbook saved with what was written when only the transfer failed.
struct SpreadsheetOutcome {
    bool startFailed = false;    // no workbook could be begun
    bool transferFailed = false; // a cell could not be filled, or the template not read
    bool saveFailed = false;     // the file could not be written
    std::string detail;          // what went wrong, naming the file, for the command line
    bool ok() const { return !startFailed && !transferFailed && !saveFailed; }
};
inline constexpr const char* unableToStartText = "Unable to start Excel.";
inline constexpr const char* transferErrorText = "Error while transfering data to Excel.";
inline constexpr const char* saveErrorText = "Error while saveing data.";

// The whole table as a new workbook: the two header rows as texts, each result row with
// No. and DHV as integers, RRS, FS and DP as texts, FT, XRTC and Intensity as numbers; the
// table's row r is the sheet's row r + 1. A cell that does not read as its number ends the
// filling; what was written is saved. The previous file stays when the save fails.
SpreadsheetOutcome exportTableToExcel(const ScalarTable& table, const std::string& path,
                                      char decimalSeparator);
// The same workbook's bytes, for a download; nullopt when it could not be made whole.
std::optional<std::vector<std::uint8_t>> tableWorkbookBytes(const ScalarTable& table,
                                                            char decimalSeparator);

} // namespace kavro
