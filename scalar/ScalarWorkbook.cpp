#include "scalar/ScalarWorkbook.h"

#include "core/ReplaceFile.h"

#include <cstdio>
#include <xlsxwriter.h>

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

SpreadsheetOutcome exportTableToExcel(const ScalarTable& table, const std::string& path,
                                      char decimalSeparator) {
    SpreadsheetOutcome outcome;
    const TemporaryFile temporary = createTemporaryBeside(path);
    if (!temporary.outcome) {
        outcome.saveFailed = true;
        outcome.detail = temporary.outcome.error;
        return outcome;
    }
    lxw_workbook* workbook = workbook_new(temporary.path.c_str());
    lxw_worksheet* sheet = workbook ? workbook_add_worksheet(workbook, nullptr) : nullptr;
    if (sheet == nullptr) {
        if (workbook)
            workbook_close(workbook);
        std::remove(temporary.path.c_str());
        outcome.startFailed = true;
        outcome.detail = "no workbook could be made";
        return outcome;
    }
    outcome.transferFailed = !fillSheet(sheet, table, decimalSeparator, outcome.detail);
    const lxw_error closed = workbook_close(workbook);
    if (closed != LXW_NO_ERROR) {
        std::remove(temporary.path.c_str());
        outcome.saveFailed = true;
        outcome.detail = path + ": " + lxw_strerror(closed);
        return outcome;
    }
    if (const FileOutcome renamed = renameOver(temporary); !renamed) {
        outcome.saveFailed = true;
        outcome.detail = renamed.error;
    }
    return outcome;
}

} // namespace kavro
