#pragma once

#include <string>
#include <string_view>

namespace kavro {

// Windows-1252 <-> UTF-8. Characters Windows-1252 cannot hold become '?'; the five
// unassigned bytes map to the C1 controls of the same value, so nothing read is lost.
std::string utf8ToCp1252(std::string_view utf8);
std::string cp1252ToUtf8(std::string_view cp1252);

} // namespace kavro
