#pragma once

#include <array>
#include <string_view>

namespace kavro {

// A characteristic emission line of an X-ray tube's anode.
struct CharacteristicLine {
    std::string_view anode; // "Cu", "Mo", "Fe", "Co", "Ag", "W"
    std::string_view name;  // "Kα1", "Kα2", "Kα", "Kβ1", "Lα1", ...
    double wavelengthPm;
};

namespace detail {
// Kα as a diffractometer sees the unresolved doublet: Kα1 and Kα2 weighted 2:1.
constexpr double kAlphaWeightedPm(double kAlpha1Pm, double kAlpha2Pm) {
    return (2.0 * kAlpha1Pm + kAlpha2Pm) / 3.0;
}
} // namespace detail

// Wavelengths from J. A. Bearden, "X-Ray Wavelengths", Rev. Mod. Phys. 39, 78 (1967), as
// reprinted in International Tables for Crystallography, Vol. C, Table 4.2.2.1 (Å* scale
// taken as Å, converted to pm). A blended line ("Kα") is listed beside its components
// ("Kα1", "Kα2"), whose names start with its own.
inline constexpr std::array<CharacteristicLine, 29> characteristicLines{{
    {"Cu", "Kα1", 154.0562},
    {"Cu", "Kα2", 154.4390},
    {"Cu", "Kα", detail::kAlphaWeightedPm(154.0562, 154.4390)},
    {"Cu", "Kβ1", 139.2218},
    {"Mo", "Kα1", 70.9300},
    {"Mo", "Kα2", 71.3590},
    {"Mo", "Kα", detail::kAlphaWeightedPm(70.9300, 71.3590)},
    {"Mo", "Kβ1", 63.2288},
    {"Fe", "Kα1", 193.6042},
    {"Fe", "Kα2", 193.9980},
    {"Fe", "Kα", detail::kAlphaWeightedPm(193.6042, 193.9980)},
    {"Fe", "Kβ1", 175.6610},
    {"Co", "Kα1", 178.8965},
    {"Co", "Kα2", 179.2850},
    {"Co", "Kα", detail::kAlphaWeightedPm(178.8965, 179.2850)},
    {"Co", "Kβ1", 162.0790},
    {"Ag", "Kα1", 55.94075},
    {"Ag", "Kα2", 56.3798},
    {"Ag", "Kα", detail::kAlphaWeightedPm(55.94075, 56.3798)},
    {"Ag", "Kβ1", 49.7069},
    {"W", "Kα1", 20.9010},
    {"W", "Kα2", 21.3828},
    {"W", "Kα", detail::kAlphaWeightedPm(20.9010, 21.3828)},
    {"W", "Kβ1", 18.4374},
    {"W", "Lα1", 147.635},
    {"W", "Lα2", 148.742},
    {"W", "Lβ1", 128.176},
    {"W", "Lβ2", 124.458},
    {"W", "Lγ1", 109.855},
}};

// Relative intensities of an anode's K lines, Kα1 = 1: X-Ray Data Booklet (LBNL, 3rd ed.
// 2009), Table 1-3, after J. H. Scofield and S. I. Salem et al., At. Data Nucl. Data
// Tables 14 (1974). Only the anodes whose ratios are tabulated there are listed.
struct KLineIntensities {
    std::string_view anode;
    double kAlpha2PerKAlpha1;
    double kBeta1PerKAlpha1;
};
inline constexpr std::array<KLineIntensities, 2> kLineIntensityTable{{
    {"Cu", 0.51, 0.17},
    {"Mo", 0.52, 0.15},
}};

} // namespace kavro
