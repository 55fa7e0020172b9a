#include "cli/Command.h"
#include "core/NumberText.h"

#include <cstdio>
#include <exception>

namespace kavro::cli {

namespace {
std::vector<Command>& registry() {
    static std::vector<Command> all;
    return all;
}
} // namespace

const std::vector<Command>& commands() {
    return registry();
}

CommandRegistration::CommandRegistration(Command command) {
    registry().push_back(command);
}

} // namespace kavro::cli

namespace {
void printUsage() {
    std::fprintf(stderr, "usage: kavro-cli COMMAND [ARGS]\ncommands:\n");
    for (const auto& c : kavro::cli::commands())
        std::fprintf(stderr, "  %.*s %.*s\n", int(c.name.size()), c.name.data(),
                     int(c.usage.size()), c.usage.data());
}
} // namespace

int main(int argc, char** argv) {
    kavro::localeDecimalSeparator(); // read the user's separator once, then keep "C" numbers
    if (argc < 2) {
        printUsage();
        return 2;
    }
    const std::string_view name = argv[1];
    for (const auto& c : kavro::cli::commands()) {
        if (c.name != name)
            continue;
        try {
            return c.run(std::vector<std::string>(argv + 2, argv + argc));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "kavro-cli %s: %s\n", argv[1], e.what());
            return 1;
        }
    }
    std::fprintf(stderr, "kavro-cli: unknown command '%s'\n", argv[1]);
    printUsage();
    return 2;
}
