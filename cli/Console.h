#pragma once

namespace kavro::cli {

// Before anything is read or printed. Windows: the arguments as UTF-8 from the wide command
// line, output in UTF-8 and standard streams in binary mode (no CR added to the lines a
// script redirects into a file). Linux: nothing to do.
void prepareConsole(int& argc, char**& argv);

} // namespace kavro::cli
