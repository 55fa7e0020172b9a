#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kavro {

// Windows-1252 <-> UTF-8. Characters Windows-1252 cannot hold become '?'; the five
// unassigned bytes map to the C1 controls of the same value, so nothing read is lost.
std::string utf8ToCp1252(std::string_view utf8);
std::string cp1252ToUtf8(std::string_view cp1252);
// The first character of the text that Windows-1252 cannot hold (a malformed UTF-8
// sequence reads as U+FFFD); empty when every one fits.
std::optional<char32_t> firstOutsideCp1252(std::string_view utf8);

} // namespace kavro
