#pragma once

// The fit the scalar chart draws over its points for the chosen independent variable: the
// counter's plateau against detector HV, attenuation against filter thickness, the dead
// time against tube current; no fit for the others.

#include "analysis/Attenuation.h"
#include "analysis/CounterDeadTime.h"
#include "analysis/Plateau.h"
#include "scalar/ScalarTable.h"

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace kavro::analysis {

struct ScalarChartFit {
    std::vector<std::pair<double, double>> curve; // (x, cps) in ascending x; empty: none
    std::pair<double, double> marker{};           // the plateau's working point
    bool marked = false;
    // The result line ("Plateau 400 to 640 V, ..."), or why there is none ("No fit: ...");
    // empty for a variable without a fit or an empty table.
    std::string text;
    // The figures behind it, for a front end that words them itself (the shared page).
    std::variant<std::monostate, PlateauFit, AttenuationFit, DeadTimeFit> result;
};

// `variable` indexes independentVariables.
ScalarChartFit scalarChartFit(const ScalarTable& table, std::size_t variable,
                              std::optional<double> countTimeS, char decimalSeparator);

} // namespace kavro::analysis
