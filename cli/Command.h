#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kavro::cli {

// One sub-command of kavro-cli. Each command lives in its own file and registers itself
// with a static CommandRegistration, so main() knows them all without a list to keep.
struct Command {
    std::string_view name;
    std::string_view synopsis; // the arguments
    std::string_view summary;  // what the command does, one line
    std::string_view details;  // the command's own options, one a line; may be empty
    // args are the words after the command's name; returns the exit status.
    int (*run)(const std::vector<std::string>& args);
};

const std::vector<Command>& commands();

struct CommandRegistration {
    explicit CommandRegistration(Command command);
};

} // namespace kavro::cli
