#pragma once

#include <array>
#include <string_view>

namespace kavro::cli {

// The exit statuses of kavro-cli, the same for every command, so a script can tell what
// happened without reading the messages.
inline constexpr int exitDone = 0;           // also after Ctrl+C
inline constexpr int exitFailure = 1;        // a save or a read failed, or a value was refused
inline constexpr int exitUsage = 2;          // the command line is malformed
inline constexpr int exitLinkLost = 3;       // the link to the apparatus was lost
inline constexpr int exitNoApparatus = 4;    // no apparatus answered
inline constexpr int exitApparatusEnded = 5; // the apparatus ended the measurement itself

struct ExitStatusMeaning {
    int status;
    std::string_view meaning;
};

// For --help and the manual page.
inline constexpr std::array<ExitStatusMeaning, 6> exitStatusMeanings{{
    {exitDone, "done, also when Ctrl+C stopped the measurement (what was measured is saved)"},
    {exitFailure, "a file could not be read or written, or a value was refused"},
    {exitUsage, "the command line is malformed: an unknown command or option, an option "
                "without its value, a missing or extra file name"},
    {exitLinkLost, "the link to the apparatus was lost"},
    {exitNoApparatus, "no apparatus answered"},
    {exitApparatusEnded, "the apparatus ended the measurement itself: it stopped the scan, or "
                         "every count of a scalar series failed"},
}};

} // namespace kavro::cli
