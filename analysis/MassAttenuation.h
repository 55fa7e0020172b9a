#pragma once

// Tabulated X-ray attenuation of the filter elements V to Zn.

#include <optional>
#include <string_view>

namespace kavro::analysis {

// g/cm^3; empty for an element not among the filters.
std::optional<double> densityGPerCm3(std::string_view element);

// The tabulated mass attenuation coefficient mu/rho in cm^2/g at this photon energy
// (5 to 20 keV), interpolated log-log on the same side of the K edge; empty outside.
std::optional<double> tabulatedMassAttenuationCm2PerG(std::string_view element, double energyKeV);

} // namespace kavro::analysis
