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

// Whether a file could be saved at `path` now, found by creating and removing a temporary
// file beside it: an empty name, a folder in the file's place, a missing folder or one the
// user cannot write fail here instead of after the work whose result was to be saved.
FileOutcome checkReplaceable(const std::string& path);

} // namespace kavro
