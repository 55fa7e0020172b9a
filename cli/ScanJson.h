#pragma once

#include "scan/trecdata.h"

#include <string>

namespace kavro::cli {

// The record as one JSON object (UTF-8, reals in their shortest round-trip form). Samples are
// listed as [index, rate, measured, spare] where any of the three is not 0.
std::string scanJson(const trecdata& record);

} // namespace kavro::cli
