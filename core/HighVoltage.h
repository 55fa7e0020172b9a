#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

namespace kavro {

// The detector's high voltage as the apparatus takes it: whole units of 4 V, 0 to 255.
struct HighVoltage {
    static constexpr int voltsPerUnit = 4;
    static constexpr int maxVolts = 255 * voltsPerUnit; // 1020 V

    std::uint8_t units = 0;

    // Volts cut down to a whole unit, within 0 and maxVolts.
    static constexpr HighVoltage fromVolts(int volts) {
        return {std::uint8_t(std::clamp(volts, 0, maxVolts) / voltsPerUnit)};
    }
    constexpr int volts() const { return units * voltsPerUnit; }
};

// An HV display's spin step: down to no lower than 0 V; up to no higher than the
// apparatus's maximum and, where it applies, its HV limit. A display already above the
// limit comes down to it on the next step up.
constexpr int steppedHvVolts(int volts, int stepVolts, bool up, std::optional<HighVoltage> limit) {
    if (!up)
        return std::max(volts - stepVolts, 0);
    int v = volts + stepVolts;
    if (limit && v > limit->volts())
        v = limit->volts();
    return std::min(v, HighVoltage::maxVolts);
}

} // namespace kavro
