#pragma once

#include "scan/FileOutcome.h"

#include <cstdint>
#include <span>
#include <string>

namespace kavro {

// Saving never destroys the previous file: the new content goes to a temporary file beside
// the target and is renamed over it only once it is complete and flushed.
FileOutcome replaceFile(const std::string& path, std::span<const std::uint8_t> bytes);

// For writers that open the file themselves: an empty temporary file created beside `path`
// (so an unwritable place is reported before the writer starts), then the rename over
// `path`, which removes the temporary file when it fails.
struct TemporaryFile {
    std::string path;
    FileOutcome outcome;
};
TemporaryFile createTemporaryBeside(const std::string& path);
FileOutcome renameOver(const std::string& temporaryPath, const std::string& path);

} // namespace kavro
