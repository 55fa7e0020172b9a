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
