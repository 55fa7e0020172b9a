#include "FuzzFolder.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace kavro::fuzz {

namespace {
std::filesystem::path made;

void removeMade() {
    std::error_code ignored;
    std::filesystem::remove_all(made, ignored);
}
} // namespace

const std::filesystem::path& fuzzFolder() {
    if (made.empty()) {
        std::error_code ec;
        const auto base = std::filesystem::is_directory("/dev/shm", ec)
                              ? std::filesystem::path("/dev/shm")
                              : std::filesystem::temp_directory_path();
        std::string name = (base / "kavro-fuzz-XXXXXX").string();
        if (!::mkdtemp(name.data()))
            throw std::runtime_error("cannot make a temporary folder");
        made = name;
        std::atexit(removeMade);
    }
    return made;
}

} // namespace kavro::fuzz
