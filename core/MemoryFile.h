#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kavro {

// A file in memory for a library that will only write to a file name (libxlsxwriter): it
// writes to path(), and the bytes go to the disk through replaceFile, whose checks and
// messages then hold for that library's files too.
class MemoryFile {
public:
    MemoryFile();
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    // Empty when no memory file could be made.
    std::string path() const;
    // What was written, read whole; nullopt when it cannot be read.
    std::optional<std::vector<std::uint8_t>> bytes() const;

private:
    std::intptr_t handle_; // a descriptor, or a HANDLE on Windows; negative when none
};

} // namespace kavro
