#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kavro {

// The first line of a sysfs attribute ("product", "busnum", ...); empty when unreadable.
std::string sysfsText(const std::filesystem::path& file);
// The attribute as a number; nullopt when it is missing or no number.
std::optional<unsigned> sysfsNumber(const std::filesystem::path& file);

} // namespace kavro
