#include "cli/CommandArgs.h"

#include <cstdio>

namespace kavro::cli {

void reportError(std::string_view command, const std::string& message) {
    std::fprintf(stderr, "kavro-cli %.*s: %s\n", int(command.size()), command.data(),
                 message.c_str());
}

std::optional<CommandArgs> parseCommandArgs(std::string_view command,
                                            const std::vector<std::string>& args,
                                            const OptionSpec& spec, std::size_t minOperands,
                                            std::size_t maxOperands) {
    CommandArgs parsed;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (optionsEnded || word.size() < 2 || word[0] != '-') {
            parsed.operands.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        const auto equals = word.find('=');
        const std::string name = word.substr(0, equals);
        if (spec.flags.contains(word)) {
            parsed.flags.insert(word);
        } else if (spec.valueOptions.contains(name)) {
            if (equals != std::string::npos) {
                parsed.values[name] = word.substr(equals + 1);
            } else if (i + 1 < args.size()) {
                parsed.values[name] = args[++i];
            } else {
                reportError(command, "option " + name + " needs a value");
                return std::nullopt;
            }
        } else {
            reportError(command, "unknown option '" + word + "'");
            return std::nullopt;
        }
    }
    const auto given = [&](const std::string& option) {
        return parsed.flags.contains(option) || parsed.values.contains(option);
    };
    for (const auto& [one, other] : spec.exclusive)
        if (given(one) && given(other)) {
            reportError(command, one + " and " + other + " exclude each other");
            return std::nullopt;
        }
    for (const auto& option : spec.required)
        if (!given(option)) {
            reportError(command, option + " is required");
            return std::nullopt;
        }
    if (parsed.operands.size() < minOperands || parsed.operands.size() > maxOperands) {
        reportError(command, parsed.operands.size() < minOperands ? "missing file name"
                                                                  : "too many file names");
        return std::nullopt;
    }
    return parsed;
}

} // namespace kavro::cli
