#include "core/NumberText.h"
#include "core/ReplaceFile.h"
#include "scan/ScanExport.h"

#include <cstdint>
#include <span>

namespace kavro {

// Only ASCII goes into the text, so it is Windows-1252 as it stands.
std::string scanText(const trecdata& record, char decimalSeparator) {
    std::string text = "angle [deg]\tcounting rate [cps]\r\n";
    for (const ExportRow& row : exportedRows(record)) {
        text += formatFixed(row.angle, 2, decimalSeparator);
        text += '\t';
        text += formatFixed(row.rate, 2, decimalSeparator);
        text += "\r\n";
    }
    return text;
}

FileOutcome exportToText(const trecdata& record, const std::string& path, char decimalSeparator) {
    const std::string text = scanText(record, decimalSeparator);
    return replaceFile(path,
                       std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

} // namespace kavro
