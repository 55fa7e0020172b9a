#include "scan/WorkbookFile.h"

#include "core/ReplaceFile.h"

namespace kavro {

NewWorkbook::NewWorkbook()
    : workbook_(memory_.path().empty() ? nullptr : workbook_new(memory_.path().c_str())) {}

NewWorkbook::~NewWorkbook() {
    if (workbook_)
        workbook_close(workbook_);
}

lxw_worksheet* NewWorkbook::addSheet(const char* name) {
    return workbook_ ? workbook_add_worksheet(workbook_, name) : nullptr;
}

FileOutcome NewWorkbook::saveAs(const std::string& path) {
    if (!workbook_)
        return {"Cannot make a workbook for " + path};
    const lxw_error closed = workbook_close(workbook_); // frees the workbook in any case
    workbook_ = nullptr;
    if (closed != LXW_NO_ERROR)
        return {"Cannot make the workbook " + path + ": " + lxw_strerror(closed)};
    const auto bytes = memory_.bytes();
    if (!bytes)
        return {"Cannot make the workbook " + path + ": it could not be read back from memory"};
    return replaceFile(path, *bytes);
}

std::optional<std::vector<std::uint8_t>> NewWorkbook::close() {
    if (!workbook_)
        return std::nullopt;
    const lxw_error closed = workbook_close(workbook_);
    workbook_ = nullptr;
    return closed == LXW_NO_ERROR ? memory_.bytes() : std::nullopt;
}

} // namespace kavro
