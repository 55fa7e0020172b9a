#include "core/ReplaceFile.h"
#include "scan/ScanExport.h"
#include "scan/WorkbookFile.h"

namespace kavro {

namespace {

constexpr double columnWidth = 12;

// Fills the first worksheet; returns the first libxlsxwriter error met.
lxw_error fillSheet(lxw_worksheet* sheet, const std::vector<ExportRow>& rows) {
    lxw_error error = worksheet_write_string(sheet, 0, 0, "Angle [deg]", nullptr);
    if (error == LXW_NO_ERROR)
        error = worksheet_write_string(sheet, 0, 1, "counting rate [cps]", nullptr);
    if (error == LXW_NO_ERROR)
        error = worksheet_set_column(sheet, 0, 1, columnWidth, nullptr);
    lxw_row_t row = 1;
    for (auto it = rows.begin(); error == LXW_NO_ERROR && it != rows.end(); ++it, ++row) {
        error = worksheet_write_number(sheet, row, 0, it->angle, nullptr);
        if (error == LXW_NO_ERROR)
            error = worksheet_write_number(sheet, row, 1, it->rate, nullptr);
    }
    return error;
}

// The record's rows on the workbook's first sheet.
lxw_error fillWorkbook(NewWorkbook& workbook, const trecdata& record) {
    lxw_worksheet* sheet = workbook.addSheet(nullptr);
    return sheet == nullptr ? LXW_ERROR_MEMORY_MALLOC_FAILED
                            : fillSheet(sheet, exportedRows(record));
}

} // namespace

std::optional<std::vector<std::uint8_t>> excelBytes(const trecdata& record) {
    NewWorkbook workbook;
    if (fillWorkbook(workbook, record) != LXW_NO_ERROR)
        return std::nullopt;
    return workbook.close();
}

FileOutcome exportToExcel(const trecdata& record, const std::string& path) {
    // A refused target is known before the work.
    if (FileOutcome writable = checkReplaceable(path); !writable)
        return writable;
    NewWorkbook workbook(path);
    const lxw_error filled = fillWorkbook(workbook, record);
    // A sheet whose filling failed is still saved with what it got.
    const FileOutcome saved = workbook.saveAs(path);
    if (saved && filled != LXW_NO_ERROR)
        return {"Error while transfering data to Excel. " + path + ": " + lxw_strerror(filled)};
    return saved;
}

} // namespace kavro
