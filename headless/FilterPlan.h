#pragma once

#include "headless/ControlSession.h"

#include <cstdint>
#include <optional>

namespace kavro {

// The filter as the scalar window sends it; it stays in force for the next angle scan too.
struct FilterPlan {
    std::optional<std::uint8_t> filter; // filterNames index
    std::optional<double> thickness;    // millimetres
};

// Posts the given ones as the scalar window's controls do; false on an interrupt or a lost link.
bool postFilterPlan(ControlSession& session, const FilterPlan& plan);

} // namespace kavro
