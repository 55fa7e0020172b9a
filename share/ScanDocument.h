#pragma once

#include "share/ShareSnapshot.h"

#include <cstdint>
#include <string>

namespace kavro {

// scan.json: the snapshot as one line of JSON (no line breaks, so it also travels as one
// server-sent event). Keys never change with the language.
std::string scanDocument(const ShareSnapshot& snapshot, std::uint64_t version);

} // namespace kavro
