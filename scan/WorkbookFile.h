#pragma once

#include "core/FileOutcome.h"
#include "core/MemoryFile.h"

#include <string>
#include <xlsxwriter.h>

namespace kavro {

// A new workbook made in memory and saved through replaceFile, so a full disk or a refused
// target is reported as such (never by libxlsxwriter on stderr) and keeps the old file. What
// libxlsxwriter made is checked whole before it is handed on.
class NewWorkbook {
public:
    // `target`, the file it will be saved as: libxlsxwriter's temporary files go to its
    // folder, where the workbook must find room anyway, instead of a /tmp that may be full.
    explicit NewWorkbook(const std::string& target = {});
    ~NewWorkbook();
    NewWorkbook(const NewWorkbook&) = delete;
    NewWorkbook& operator=(const NewWorkbook&) = delete;

    // Null when no workbook or sheet could be made.
    lxw_worksheet* addSheet(const char* name);
    // Closes the workbook and writes it to `path`; once only.
    FileOutcome saveAs(const std::string& path);
    // Closes the workbook and hands its bytes over instead; nullopt when it failed. Once only.
    std::optional<std::vector<std::uint8_t>> close();

private:
    MemoryFile memory_;
    std::string temporaryFolder_; // empty: the system's
    lxw_workbook* workbook_;
};

} // namespace kavro
