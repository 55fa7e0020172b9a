#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kavro {

struct ReadOutcome {
    std::vector<std::uint8_t> bytes;
    std::string error;     // "Cannot open PATH: cause" or "Cannot read PATH: cause"
    bool tooLarge = false; // more than the limit came; bytes hold what was read
};

// The whole file at `path`, as bytes (never a text mode's translation), reading no more than
// `limit` bytes and one more: a device or pipe that never ends cannot take all memory.
ReadOutcome readWholeFile(const std::string& path, std::size_t limit);

} // namespace kavro
