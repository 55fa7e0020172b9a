#pragma once

#include "scan/trecdata.h"

#include <string>

namespace kavro::cli {

// The record's conditions, regions, comment and a summary of its samples, for a person,
// with the given decimal separator.
std::string scanSummary(const trecdata& record, char decimalSeparator);

} // namespace kavro::cli
