#include "link/SysfsFile.h"

#include <charconv>
#include <fstream>

namespace kavro {

std::string sysfsText(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

std::optional<unsigned> sysfsNumber(const std::filesystem::path& file) {
    const std::string text = sysfsText(file);
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end == text.data())
        return std::nullopt;
    return value;
}

} // namespace kavro
