#pragma once

#include "scan/trecdata.h"

#include <memory>
#include <string>
#include <string_view>

namespace kavro::cli {

// Reads a scan file, or reports "kavro-cli COMMAND: PATH: why" and returns null.
std::unique_ptr<trecdata> loadScanOrReport(std::string_view command, const std::string& path);

} // namespace kavro::cli
