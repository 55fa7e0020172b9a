#include "cli/Command.h"
#include "cli/Console.h"
#include "cli/ExitStatus.h"
#include "cli/Usage.h"
#include "core/NumberText.h"

#include <cstdio>
#include <exception>
#include <new>
#include <string>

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

bool asksForHelp(std::string_view word) {
    return word == "--help" || word == "-h";
}

int printed(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    return std::fflush(stdout) == 0 ? kavro::cli::exitDone : kavro::cli::exitFailure;
}

} // namespace

int main(int argc, char** argv) {
    using namespace kavro::cli;
    prepareConsole(argc, argv);
    kavro::localeDecimalSeparator(); // read the user's separator once, then keep "C" numbers
    if (argc < 2) {
        std::fputs(usageText().c_str(), stderr);
        return exitUsage;
    }
    const std::string_view name = argv[1];
    if (asksForHelp(name))
        return printed(usageText());
    if (name == "--version")
        return printed("kavro-cli " KAVRO_VERSION "\n");
    for (const auto& c : commands()) {
        if (c.name != name)
            continue;
        if (argc == 3 && asksForHelp(argv[2]))
            return printed("Usage:\n" + commandUsage(c));
        try {
            return c.run(std::vector<std::string>(argv + 2, argv + argc));
        } catch (const std::bad_alloc&) {
            std::fprintf(stderr, "kavro-cli %s: not enough memory\n", argv[1]);
            return exitFailure;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "kavro-cli %s: %s\n", argv[1], e.what());
            return exitFailure;
        }
    }
    std::fprintf(stderr, "kavro-cli: unknown command '%s' (see kavro-cli --help)\n", argv[1]);
    return exitUsage;
}
