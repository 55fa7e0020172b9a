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

// A digit, a sign, a blank, a tab or a line break would make the numbers unreadable.
bool usableSeparator(const std::string& text) {
    return text.size() == 1 && std::ispunct(static_cast<unsigned char>(text[0])) &&
           text[0] != '+' && text[0] != '-';
}

int runExport(const std::vector<std::string>& args) {
    OptionSpec spec;
    spec.valueOptions = {"--decimal-separator"};
    const auto parsed = parseCommandArgs(name, args, spec, 2, 2);
    if (!parsed)
        return exitUsage;
    const std::string& out = parsed->operands[1];
    const bool text = endsWithIgnoringCase(out, ".txt");
    if (!text && !endsWithIgnoringCase(out, ".xlsx")) {
        reportError(name, out + ": the output must end in .txt or .xlsx");
        return exitFailure;
    }
    char separator = localeDecimalSeparator();
    if (const auto given = parsed->values.find("--decimal-separator");
        given != parsed->values.end()) {
        if (!usableSeparator(given->second)) {
            // Not echoed: it may be a line break.
            reportError(name, "--decimal-separator must be one punctuation character other "
                              "than + and -");
            return exitFailure;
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
    {name, "[--decimal-separator C] FILE.rtg OUT.txt|OUT.xlsx",
     "export a scan as tab-separated text (Windows-1252, CR LF) or as a workbook",
     "--decimal-separator C  the text's decimal separator (default the locale's)\n", runExport}};

} // namespace

} // namespace kavro::cli
