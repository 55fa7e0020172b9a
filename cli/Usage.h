#pragma once

#include "cli/Command.h"

#include <string>

namespace kavro::cli {

// What --help prints: every command with its options, the options that choose the
// apparatus, and the exit statuses. The manual page is made from it.
std::string usageText();
// One command's part of it, for "kavro-cli COMMAND --help".
std::string commandUsage(const Command& command);

} // namespace kavro::cli
