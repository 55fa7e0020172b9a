#pragma once

#include "core/FileOutcome.h"

#include <cstdint>
#include <span>
#include <string>

namespace kavro {

// Saving never destroys the previous file: the new content goes to a temporary file beside
// the target and is renamed over it only once it is complete and flushed. The new file
// keeps the permissions of the one it replaces, and a file reached through a symbolic link
// is replaced where it lives, the link staying as it was. Messages name `path` as given.
FileOutcome replaceFile(const std::string& path, std::span<const std::uint8_t> bytes);

// For writers that open the file themselves: an empty temporary file created beside the
// target (so an unwritable place is reported before the writer starts), then the rename
// over the target, which removes the temporary file when it fails.
struct TemporaryFile {
    std::string path;   // the temporary file
    std::string target; // the file it will replace: `path` as given, or where its link leads
    std::string shownPath;
    FileOutcome outcome;
};
TemporaryFile createTemporaryBeside(const std::string& path);
FileOutcome renameOver(const TemporaryFile& temporary);

} // namespace kavro
