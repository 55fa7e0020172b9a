#include "cli/Command.h"
#include "cli/CommandArgs.h"
#include "cli/LoadScan.h"
#include "core/NumberText.h"
#include "scan/ScanExport.h"

#include <algorithm>
#include <cctype>

namespace kavro::cli {

namespace {

constexpr std::string_view name = "export";

bool endsWithIgnoringCase(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           std::equal(suffix.begin(), suffix.end(), text.end() - suffix.size(),
                      [](unsigned char a, unsigned char b) {
                          // tolower of a negative char (a byte of a UTF-8 name) is undefined
                          return std::tolower(a) == std::tolower(b);
                      });
}

int runExport(const std::vector<std::string>& args) {
    const auto parsed = parseCommandArgs(name, args, {{}, {"--decimal-separator"}}, 2, 2);
    if (!parsed)
        return exitUsage;
    const std::string& out = parsed->operands[1];
    const bool text = endsWithIgnoringCase(out, ".txt");
    if (!text && !endsWithIgnoringCase(out, ".xlsx")) {
        reportError(name, out + ": the output must end in .txt or .xlsx");
        return exitUsage;
    }
    char separator = localeDecimalSeparator();
    if (const auto given = parsed->values.find("--decimal-separator");
        given != parsed->values.end()) {
        if (given->second.size() != 1) {
            reportError(name, "the decimal separator must be one character");
            return exitUsage;
        }
        separator = given->second[0];
    }
    const auto record = loadScanOrReport(name, parsed->operands[0]);
    if (!record)
        return exitFailure;
    const FileOutcome outcome =
        text ? exportToText(*record, out, separator) : exportToExcel(*record, out);
    if (!outcome) {
        reportError(name, outcome.error);
        return exitFailure;
    }
    return 0;
}

const CommandRegistration registration{
    {name, "[--decimal-separator C] FILE.rtg OUT.txt|OUT.xlsx    export a scan as text or workbook",
     runExport}};

} // namespace

} // namespace kavro::cli
