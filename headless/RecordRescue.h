#pragma once

#include "core/FileOutcome.h"
#include "core/ReplaceFile.h"
#include "scan/trecdata.h"

#include <string>

namespace kavro {

// Saves a measured record into the room reserved for its file at `path`. Should that still
// fail, the readings are not lost: the record is kept in unsaved/ in the user's data folder
// and the message names that file as well as the cause.
FileOutcome saveScanOrKeep(trecdata& record, const std::string& path, ReservedFile& room);

} // namespace kavro
