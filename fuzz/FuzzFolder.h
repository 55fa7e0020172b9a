#pragma once

#include <filesystem>

namespace kavro::fuzz {

// A folder of this process's own, removed at exit, so fuzzers running side by side never
// share a file. It lies in memory where it can (/dev/shm): the settings writes sync their
// files, which on a disk would take most of a fuzzer's time.
const std::filesystem::path& fuzzFolder();

} // namespace kavro::fuzz
