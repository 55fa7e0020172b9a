#include "cli/Console.h"

namespace kavro::cli {

void prepareConsole(int&, char**&) {}

} // namespace kavro::cli
