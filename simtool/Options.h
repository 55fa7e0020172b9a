#pragma once

#include "sim/Apparatus.h"

#include <optional>
#include <stdexcept>
#include <string>

namespace kavro {

struct SimToolOptions {
    ApparatusOptions apparatus;
    std::string linkPath; // empty: no symlink
    bool trace = false;
    bool help = false;
    bool version = false;
    // The bench set-up, where given; otherwise the stored image's.
    std::optional<int> radiator;
    std::optional<int> filter;
    std::optional<double> filterThicknessMm;
    std::optional<int> detectorPos;
    std::optional<int> tubeCurrentUa;
};

// A command line that cannot be used; what() is the one-line message for the user.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

SimToolOptions parseOptions(int argc, const char* const* argv);
std::string usageText();

} // namespace kavro
