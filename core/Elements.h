#pragma once

#include <array>
#include <string_view>

namespace kavro {

inline constexpr std::array<int, 10> fullScaleCps{50,   100,  200,   500,   1000,
                                                  2000, 5000, 10000, 20000, 50000};

inline constexpr std::array<std::string_view, 9> radiatorNames{"N/A", "V",  "Cr", "Mn", "Fe",
                                                               "Co",  "Ni", "Cu", "Zn"};
inline constexpr std::array<std::string_view, 9> filterNames{"none", "V",  "Cr", "Mn", "Fe",
                                                             "Co",   "Ni", "Cu", "Zn"};
// "E. S. 13" .. "E. S. 30"
inline constexpr int firstDetectorPos = 13;
inline constexpr int lastDetectorPos = 30;
inline constexpr int detectorPosCount = lastDetectorPos - firstDetectorPos + 1;

} // namespace kavro
