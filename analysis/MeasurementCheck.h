#pragma once

// What the evaluation takes as a measurement. Internal to the evaluation.

#include "analysis/Evaluation.h"

namespace kavro::analysis::detail {

// Throws NotAMeasurement naming the first fault: angles and rates of unequal number, a
// dwell or an angular step of zero or less, an angle outside 0..180 degrees or out of
// order, a rate that is negative or not a number.
void checkMeasurement(const Spectrum& spectrum);
// The same for the options: a spacing of zero or less, a negative dead time.
void checkOptions(const Options& options);

} // namespace kavro::analysis::detail
