#include "cli/LoadScan.h"

#include "cli/CommandArgs.h"
#include "scan/ScanFile.h"

namespace kavro::cli {

std::unique_ptr<trecdata> loadScanOrReport(std::string_view command, const std::string& path) {
    ScanReadResult result = readScanFile(path);
    if (!result.record) {
        // Open and read errors name the file already.
        const bool named = result.error != wrongFileFormat;
        reportError(command, named ? result.error : path + ": " + result.error);
    }
    return std::move(result.record);
}

} // namespace kavro::cli
