#pragma once

#include <cstdint>
#include <string>

namespace kavro {

// A scan-list entry's text: prefix ("Live at " or "name.rtg: ") + the angular step in
// degrees + "/%.1f " of the dwell time in seconds + " [deg/sec]".
std::string entryText(const std::string& prefix, std::int32_t angularStep, std::int32_t dwellTime,
                      char decimalSeparator);

} // namespace kavro
