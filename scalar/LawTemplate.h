#pragma once

#include "scalar/ScalarTable.h"
#include "scalar/ScalarWorkbook.h"
#include "scalar/WorkbookPackage.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kavro {

// The Moseley's-law workbook: per filter item, the row before its block of radiator rows
// (V to Zn); the measured rate of radiator r (radiatorNames index) through filter f goes
// into row templateRowBase[f] + r, column templateRateColumn of the first sheet.
inline constexpr std::array<int, 9> templateRowBase{5, 40, 77, 114, 151, 188, 225, 262, 299};
inline constexpr int templateRateColumn = 4;
inline constexpr const char* lawTemplateName = "MLaw.xlsx";

// The cells the result rows fill, one per radiator and filter, the later row of a pair
// winning; rows without a radiator ("N/A"), with texts not in the lists or with an
// unreadable intensity are left out.
std::vector<CellNumber> lawTemplateCells(const ScalarTable& table, char decimalSeparator);

// The template shipped with the program: in the user's data folder, beside the program,
// then in the installed data folder; nullopt when none is there.
std::optional<std::filesystem::path> findLawTemplate();

// The template filled with the table's results, saved as `path`; the template itself stays.
SpreadsheetOutcome exportToLawTemplate(const ScalarTable& table,
                                       const std::filesystem::path& templatePath,
                                       const std::string& path, char decimalSeparator);

} // namespace kavro
