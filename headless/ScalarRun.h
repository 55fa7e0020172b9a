#pragma once

#include "headless/ControlSession.h"
#include "headless/FilterPlan.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace kavro {

// The settings a scalar measurement posts, as the scalar window's controls would.
struct ScalarPlan : FilterPlan {
    std::optional<int> countTime; // hundredths of a second
    std::optional<int> hvVolts;
    std::optional<std::uint8_t> radiator, detectorPos; // list indices
};

// Posts each setting, then switches the HV on; false after reporting or a failure.
bool applyScalarSettings(ControlSession& session, std::string_view command, const ScalarPlan& plan);

// Each result carries the tube current: gives its first report (or, where a value is
// expected, the report of that value) a moment to arrive.
void waitForTubeCurrent(ControlSession& session, std::optional<int> expectedUa = {});

enum class ScalarOutcome { Row, Failed, Interrupted, LinkLost };

// One measurement: request 4, then the result or the failure; an interrupt aborts it.
// procs.onResult must set gotRow.
ScalarOutcome measureScalar(ControlSession& session, HeadlessWindowProcs& procs, bool& gotRow);

} // namespace kavro
