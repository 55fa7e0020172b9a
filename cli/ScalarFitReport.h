#pragma once

// The fit of one scalar experiment's rows as kavro-cli prints it, for `fit` and for
// `scalar --fit` alike.

#include "analysis/Attenuation.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kavro::cli {

enum class ScalarExperiment { plateau, attenuation, deadTime };
// "plateau", "attenuation", "dead-time"
std::optional<ScalarExperiment> scalarExperimentNamed(std::string_view name);

// One line of text, or one JSON object; throws analysis::NotAMeasurement for rows the
// fit refuses.
std::string scalarFitReport(ScalarExperiment experiment, std::span<const analysis::ScalarRow> rows,
                            const analysis::AttenuationOptions& options, bool json,
                            char decimalSeparator);

} // namespace kavro::cli
