#pragma once

#include "core/FileOutcome.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kavro {

// Every file the program writes goes through here. Saving never destroys the previous file:
// the new content goes to a temporary file beside the target and is renamed over it only once
// it is complete and on disk. Only a regular file the user may write is replaced (a
// write-protected file, a device, a FIFO or a socket is refused), and a symbolic link, in the
// file's place or a folder's, is followed only where the kernel's protected_symlinks rule
// would follow it. Temporary files that a killed save left in the folder are removed. The new file
// keeps the permissions of the one it replaces; a file reached through a link is replaced where it
// lives, the link staying as it was. Messages name `path` as given and the system's own cause.
FileOutcome replaceFile(const std::string& path, std::span<const std::uint8_t> bytes);
FileOutcome replaceFile(const std::string& path, std::string_view text);

// Room for a file still to be made, taken before the work whose result it will hold (a scan):
// the temporary file is created beside the target at its full size, so a full disk or a
// refused target is known before the work starts. Destroying an uncommitted reservation
// removes the temporary file.
class ReservedFile {
public:
    ReservedFile(const std::string& path, std::size_t bytes);
    ReservedFile(ReservedFile&& other) noexcept;
    ReservedFile& operator=(ReservedFile&&) = delete;
    ReservedFile(const ReservedFile&) = delete;
    ReservedFile& operator=(const ReservedFile&) = delete;
    ~ReservedFile();

    // Whether the room was taken; its error otherwise.
    const FileOutcome& outcome() const { return outcome_; }
    // Writes `bytes` into the reserved room (more than reserved may still fail), then renames
    // the file over the target. Once only; the temporary file is gone afterwards either way.
    FileOutcome commit(std::span<const std::uint8_t> bytes);

private:
    void discard();

    std::string shownPath_;
    std::string target_;              // the file's name in its folder, links resolved
    std::string temporary_;           // the temporary file's name in the same folder
    std::intptr_t folderHandle_ = -1; // the target's folder, held open from the checks on
    std::intptr_t handle_ = -1;       // the temporary file: a descriptor, or a HANDLE on Windows
    FileOutcome outcome_;
};

// Whether a file could be saved at `path` now: an empty name, a folder or device in the
// file's place, a write-protected file, a missing folder or one the user cannot write fail
// here instead of after the work whose result was to be saved.
FileOutcome checkReplaceable(const std::string& path);

// Removes the temporary files our own saves left in `folder` when they were killed: only files
// named as ours, of this user's, whose process is gone. For the start, on the folders that
// the program writes without asking (its data folder).
void removeStaleTemporaryFiles(const std::string& folder);

} // namespace kavro
