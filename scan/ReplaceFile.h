#pragma once

#include "scan/FileOutcome.h"

#include <cstdint>
#include <span>
#include <string>

namespace kavro {

// Saving never destroys the previous file: the new content goes to a temporary file beside
// the target and is renamed over it only once it is complete and flushed.
FileOutcome replaceFile(const std::string& path, std::span<const std::uint8_t> bytes);

// For writers that create the file themselves: a name beside `path` that no other file has
// yet, then the rename over `path` (which removes the temporary file when it fails).
std::string temporaryPathBeside(const std::string& path);
FileOutcome renameOver(const std::string& temporaryPath, const std::string& path);

} // namespace kavro
