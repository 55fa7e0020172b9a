#pragma once

#include "core/FileOutcome.h"
#include "scan/trecdata.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kavro {

// One exported position: measured, on the angular step, in ascending order.
struct ExportRow {
    double angle; // degrees
    double rate;  // averageAt, counts per second
};
std::vector<ExportRow> exportedRows(const trecdata& record);

// The text export: Windows-1252, CR LF, tab-separated, with the given decimal separator.
std::string scanText(const trecdata& record, char decimalSeparator);
FileOutcome exportToText(const trecdata& record, const std::string& path, char decimalSeparator);

// The spreadsheet export as an .xlsx workbook. Numbers are written with LC_NUMERIC, which
// the program keeps at "C". A sheet whose filling fails is still saved as far as it got,
// and the outcome says "Error while transfering data to Excel.".
FileOutcome exportToExcel(const trecdata& record, const std::string& path);
// The same workbook in memory, never on disk; nullopt when it could not be made whole.
std::optional<std::vector<std::uint8_t>> excelBytes(const trecdata& record);

} // namespace kavro
