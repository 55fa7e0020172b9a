#include "scalar/ScalarWorkbook.h"

#include "core/ReplaceFile.h"
#include "scan/WorkbookFile.h"

namespace kavro {

namespace {

// The cells of one result row; false at the first cell that does not read as its kind.
bool writeResultRow(lxw_worksheet* sheet, lxw_row_t at, const ScalarTable::Row& row,
                    char decimalSeparator, std::string& detail) {
    for (lxw_col_t col = 0; col < ScalarTable::columns; ++col) {
        const std::string& cell = row[col];
        lxw_error error;
        if (col >= 2 && col <= 4) {
            error = worksheet_write_string(sheet, at, col, cell.c_str(), nullptr);
        } else {
            const auto number = col < 2 ? integerCell(cell) : numberCell(cell, decimalSeparator);
            if (!number) {
                detail = "row " + std::to_string(at + 1) + ": \"" + cell + "\" is not a number";
                return false;
            }
            error = worksheet_write_number(sheet, at, col, *number, nullptr);
        }
        if (error != LXW_NO_ERROR) {
            detail = lxw_strerror(error);
            return false;
        }
    }
    return true;
}

bool fillSheet(lxw_worksheet* sheet, const ScalarTable& table, char decimalSeparator,
               std::string& detail) {
    const auto& rows = table.rows();
    for (lxw_row_t r = 0; r < rows.size(); ++r) {
        if (r < 2) {
            for (lxw_col_t col = 0; col < ScalarTable::columns; ++col)
                worksheet_write_string(sheet, r, col, rows[r][col].c_str(), nullptr);
        } else if (!rows[r][0].empty() &&
                   !writeResultRow(sheet, r, rows[r], decimalSeparator, detail)) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<std::vector<std::uint8_t>> tableWorkbookBytes(const ScalarTable& table,
                                                            char decimalSeparator) {
    NewWorkbook workbook;
    lxw_worksheet* sheet = workbook.addSheet(nullptr);
    std::string detail;
    if (sheet == nullptr || !fillSheet(sheet, table, decimalSeparator, detail))
        return std::nullopt;
    return workbook.close();
}

SpreadsheetOutcome exportTableToExcel(const ScalarTable& table, const std::string& path,
                                      char decimalSeparator) {
    SpreadsheetOutcome outcome;
    if (const FileOutcome writable = checkReplaceable(path); !writable) {
        outcome.saveFailed = true;
        outcome.detail = writable.error;
        return outcome;
    }
    NewWorkbook workbook(path);
    lxw_worksheet* sheet = workbook.addSheet(nullptr);
    if (sheet == nullptr) {
        outcome.startFailed = true;
        outcome.detail = path + ": no workbook could be made";
        return outcome;
    }
    outcome.transferFailed = !fillSheet(sheet, table, decimalSeparator, outcome.detail);
    if (outcome.transferFailed)
        outcome.detail = path + ": " + outcome.detail;
    if (const FileOutcome saved = workbook.saveAs(path); !saved) {
        outcome.saveFailed = true;
        outcome.detail = saved.error;
    }
    return outcome;
}

} // namespace kavro
