#pragma once

#include "scalar/ScalarTable.h"

#include <string>
#include <variant>

namespace kavro {

// A scalar table saved as text (exportTableToText) read back, so the rows of one
// experiment can come from several sessions; or why it cannot be read.
std::variant<ScalarTable, std::string> readTableFromText(const std::string& path);

} // namespace kavro
