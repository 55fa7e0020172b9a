#pragma once

#include "cli/ExitStatus.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kavro::cli {

// The words after a sub-command's name, sorted into options and operands.
struct CommandArgs {
    std::vector<std::string> operands;
    std::set<std::string> flags;               // "--json"
    std::map<std::string, std::string> values; // "--decimal-separator" -> ","
};

struct OptionSpec {
    std::set<std::string> flags;
    std::set<std::string> valueOptions; // take the next word, or the text after '='
    std::set<std::string> required;     // value options that must be given
    std::vector<std::pair<std::string, std::string>> exclusive; // options not given together
};

// nullopt after printing "kavro-cli COMMAND: ..." for an unknown, incomplete or missing
// option, two options that exclude each other, or an operand count outside min..max.
std::optional<CommandArgs> parseCommandArgs(std::string_view command,
                                            const std::vector<std::string>& args,
                                            const OptionSpec& spec, std::size_t minOperands,
                                            std::size_t maxOperands);

// One line on standard error: "kavro-cli COMMAND: message".
void reportError(std::string_view command, const std::string& message);

} // namespace kavro::cli
