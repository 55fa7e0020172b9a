#pragma once

// What the evaluation's bindings share: a scan as the evaluation sees it, and the crystal
// a caller names.

#include "analysis/Evaluation.h"
#include "scan/trecdata.h"

#include <optional>
#include <string>

namespace kavro::python {

// Under the record's lock.
analysis::Spectrum spectrumOf(const trecdata& record);
// The plane spacing in pm of a crystal by name ("NaCl"), or the one given; ValueError for
// an unknown crystal or a spacing of 0 or below. NaCl's when neither is given.
double spacingFrom(std::optional<std::string> crystal, std::optional<double> spacing);

} // namespace kavro::python
