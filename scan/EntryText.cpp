#include "scan/EntryText.h"

#include "core/NumberText.h"

#include <algorithm>

namespace kavro {

namespace {
const char* resolutionText(std::int32_t angularStep) {
    switch (angularStep) {
    case 2:
        return "0.1";
    case 4:
        return "0.2";
    case 10:
        return "0.5";
    default:
        return "0.05";
    }
}
} // namespace

std::string entryText(const std::string& prefix, std::int32_t angularStep, std::int32_t dwellTime,
                      char decimalSeparator) {
    std::string resolution = resolutionText(angularStep);
    std::replace(resolution.begin(), resolution.end(), '.', decimalSeparator);
    return prefix + resolution + formatNumbers("/%.1f ", decimalSeparator, {dwellTime / 10.0}) +
           " [deg/sec]";
}

} // namespace kavro
