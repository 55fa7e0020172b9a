#include "core/ReplaceFile.h"
#include "scan/ScanExport.h"

#include <cstdio>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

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

struct WorkbookWrite {
    bool created = false;
    lxw_error filled = LXW_NO_ERROR;
    lxw_error closed = LXW_NO_ERROR;
};

WorkbookWrite writeWorkbook(const trecdata& record, const std::string& path) {
    WorkbookWrite w;
    lxw_workbook* workbook = workbook_new(path.c_str());
    if (workbook == nullptr)
        return w;
    w.created = true;
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    w.filled =
        sheet == nullptr ? LXW_ERROR_MEMORY_MALLOC_FAILED : fillSheet(sheet, exportedRows(record));
    w.closed = workbook_close(workbook); // frees the workbook in any case
    return w;
}

} // namespace

std::optional<std::vector<std::uint8_t>> excelBytes(const trecdata& record) {
    // An anonymous memory file: the workbook library writes only to a path.
    const int fd = memfd_create("kavro-xlsx", MFD_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<std::vector<std::uint8_t>> bytes;
    const WorkbookWrite w = writeWorkbook(record, "/proc/self/fd/" + std::to_string(fd));
    struct stat info {};
    if (w.created && w.filled == LXW_NO_ERROR && w.closed == LXW_NO_ERROR &&
        fstat(fd, &info) == 0) {
        bytes.emplace(std::size_t(info.st_size));
        if (pread(fd, bytes->data(), bytes->size(), 0) != info.st_size)
            bytes.reset();
    }
    close(fd);
    return bytes;
}

FileOutcome exportToExcel(const trecdata& record, const std::string& path) {
    const TemporaryFile temporary = createTemporaryBeside(path);
    if (!temporary.outcome)
        return temporary.outcome;
    const std::string& temporaryPath = temporary.path;
    const WorkbookWrite w = writeWorkbook(record, temporaryPath);
    if (!w.created) {
        std::remove(temporaryPath.c_str());
        return {"Cannot create the workbook " + path};
    }
    const lxw_error filled = w.filled;
    const lxw_error closed = w.closed;
    if (closed != LXW_NO_ERROR) {
        std::remove(temporaryPath.c_str());
        return {"Error while saveing data. " + path + ": " + lxw_strerror(closed)};
    }
    // A sheet whose filling failed is still saved with what it got.
    const FileOutcome saved = renameOver(temporary);
    if (saved && filled != LXW_NO_ERROR)
        return {"Error while transfering data to Excel. " + path + ": " + lxw_strerror(filled)};
    return saved;
}

} // namespace kavro
