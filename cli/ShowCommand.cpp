#include "cli/Command.h"
#include "cli/CommandArgs.h"
#include "cli/LoadScan.h"
#include "cli/ScanJson.h"
#include "cli/ScanSummary.h"
#include "core/NumberText.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kavro::cli {

namespace {

constexpr std::string_view name = "show";

int runShow(const std::vector<std::string>& args) {
    OptionSpec spec;
    spec.flags = {"--json"};
    const auto parsed = parseCommandArgs(name, args, spec, 1, 1);
    if (!parsed)
        return exitUsage;
    const auto record = loadScanOrReport(name, parsed->operands[0]);
    if (!record)
        return exitFailure;
    const std::string text = parsed->flags.contains("--json")
                                 ? scanJson(*record) + "\n"
                                 : scanSummary(*record, localeDecimalSeparator());
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        reportError(name, std::string("cannot write the output: ") + std::strerror(errno));
        return exitFailure;
    }
    return 0;
}

const CommandRegistration registration{
    {name, "[--json] FILE.rtg",
     "print a scan file's conditions, regions, comment and the peaks measured",
     "--json   the whole record, every sample included, as one JSON object\n", runShow}};

} // namespace

} // namespace kavro::cli
