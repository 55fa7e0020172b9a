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

constexpr std::size_t lineWidth = 80;

// One paragraph broken between words into lines of lineWidth at most: the first after
// `lead`, the others after `hanging`. With lineStarts, only a word beginning with one of
// them may start a line (so "[--repeat N]" stays whole).
std::string wrapped(std::string_view text, const std::string& lead, const std::string& hanging,
                    std::string_view lineStarts = {}) {
    std::vector<std::string> units; // the pieces a line may begin with
    while (!text.empty()) {
        const auto end = std::min(text.find(' '), text.size());
        const std::string_view word = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (units.empty() || lineStarts.empty() ||
            lineStarts.find(word.front()) != std::string_view::npos)
            units.emplace_back(word);
        else
            units.back() += " " + std::string(word);
    }
    std::string out = lead;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (i > 0 && out.size() - lineStart + 1 + units[i].size() > lineWidth) {
            out += "\n";
            lineStart = out.size();
            out += hanging;
        } else if (i > 0) {
            out += ' ';
        }
        out += units[i];
    }
    return out + "\n";
}

} // namespace

std::string commandUsage(const Command& command) {
    return wrapped(command.synopsis, "  kavro-cli " + std::string(command.name) + " ",
                   std::string(13 + command.name.size(), ' '), "[-") +
           indented(command.summary, "      ") + indented(command.details, "      ");
}

std::string usageText() {
    std::string text = "Usage: kavro-cli COMMAND [OPTIONS] [FILE]...\n"
                       "       kavro-cli --help | --version\n"
                       "Runs angle scans and scalar measurements on the KAVRO X-ray apparatus\n"
                       "without windows, and shows, exports and plots scan files.\n\n"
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
        text += wrapped(meaning, "  " + std::to_string(status) + "  ", "     ");
    return text;
}

} // namespace kavro::cli
