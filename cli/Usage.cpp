#include "cli/Usage.h"

#include "cli/DeviceOptions.h"
#include "cli/ExitStatus.h"

namespace kavro::cli {

namespace {

// Each line of text indented by the given blanks.
std::string indented(std::string_view text, std::string_view indent) {
    std::string out;
    while (!text.empty()) {
        const auto end = text.find('\n');
        out += std::string(indent) + std::string(text.substr(0, end)) + "\n";
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return out;
}

} // namespace

std::string commandUsage(const Command& command) {
    return "  kavro-cli " + std::string(command.name) + " " + std::string(command.synopsis) + "\n" +
           indented(command.summary, "      ") + indented(command.details, "      ");
}

std::string usageText() {
    std::string text = "Usage: kavro-cli COMMAND [OPTIONS] [FILE]...\n"
                       "       kavro-cli --help | --version\n"
                       "Runs angle scans and scalar measurements on the KAVRO X-ray apparatus "
                       "without windows,\nand shows, exports and plots scan files.\n\n"
                       "Commands:\n";
    for (const auto& command : commands())
        text += commandUsage(command) + "\n";
    text += "APPARATUS, the options that choose and reach the apparatus (scan, scalar):\n" +
            indented(deviceOptionsHelp, "  ") +
            "\nOptions:\n"
            "  -h, --help   this text; after a command, that command's usage\n"
            "  --version    the version\n"
            "\nExit status:\n";
    for (const auto& [status, meaning] : exitStatusMeanings)
        text += "  " + std::to_string(status) + "  " + std::string(meaning) + "\n";
    return text;
}

} // namespace kavro::cli
