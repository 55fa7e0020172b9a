#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kavro {

inline constexpr std::array<int, 10> fullScaleCps{50,   100,  200,   500,   1000,
                                                  2000, 5000, 10000, 20000, 50000};

inline constexpr std::array<std::string_view, 9> radiatorNames{"N/A", "V",  "Cr", "Mn", "Fe",
                                                               "Co",  "Ni", "Cu", "Zn"};
inline constexpr std::array<std::string_view, 9> filterNames{"none", "V",  "Cr", "Mn", "Fe",
                                                             "Co",   "Ni", "Cu", "Zn"};
// The radiator and filter elements (radiatorNames and filterNames from index 1): atomic
// number and the tabulated K-shell energies in keV.
struct ElementLines {
    std::string_view symbol;
    int z;
    double kAlpha; // K-alpha1
    double kBeta;  // K-beta1
    double kEdge;  // K absorption edge
};
inline constexpr std::array<ElementLines, 8> elementLines{{
    {"V", 23, 4.952, 5.427, 5.465},
    {"Cr", 24, 5.415, 5.947, 5.989},
    {"Mn", 25, 5.899, 6.490, 6.539},
    {"Fe", 26, 6.404, 7.058, 7.112},
    {"Co", 27, 6.930, 7.649, 7.709},
    {"Ni", 28, 7.478, 8.265, 8.333},
    {"Cu", 29, 8.048, 8.905, 8.979},
    {"Zn", 30, 8.639, 9.572, 9.659},
}};

struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    friend constexpr bool operator==(Rgb, Rgb) = default;
};

// One colour per item of filterNames, in the same order; a filter text that is none of
// them is drawn in filterColorUnknown.
inline constexpr std::array<Rgb, 9> filterColors{{{255, 0, 0},
                                                  {0, 255, 0},
                                                  {255, 255, 0},
                                                  {0, 0, 255},
                                                  {255, 0, 255},
                                                  {0, 255, 255},
                                                  {0, 128, 0},
                                                  {128, 128, 0},
                                                  {0, 0, 128}}};
inline constexpr Rgb filterColorUnknown{0, 0, 0};
// Background of the scan plot and its axes.
inline constexpr Rgb plotGreen{0, 63, 0};

// "E. S. 13" .. "E. S. 30"
inline constexpr int firstDetectorPos = 13;
inline constexpr int lastDetectorPos = 30;
inline constexpr int detectorPosCount = lastDetectorPos - firstDetectorPos + 1;

} // namespace kavro
