#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace kavro {

// The user's decimal separator, taken from the environment's locale on the first call.
// That call also pins LC_NUMERIC to "C" for the whole process, so libraries that format
// numbers into files (libxlsxwriter, pugixml) always write a point.
char localeDecimalSeparator();
// Sets LC_NUMERIC back to "C" (after a toolkit set it from the environment).
void pinNumericLocale();

// printf-style fixed formatting ("%.2f", "%0.2f", "%.1f") with the given separator.
std::string formatFixed(double v, int decimals, char decimalSeparator);
// Formats a printf-like pattern whose conversions are all %f-family or %d, replacing the
// decimal point of every converted number by the separator:
// formatNumbers("%0.2f deg to %0.2f deg", ',', {1.5, 2.25}) -> "1,50 deg to 2,25 deg".
std::string formatNumbers(std::string_view pattern, char decimalSeparator,
                          std::initializer_list<double> values);
// Reads a whole text as a decimal number written with the separator (surrounding blanks
// allowed); nullopt for anything else.
std::optional<double> parseNumber(std::string_view text, char decimalSeparator);
// Shortest text that reads back as the same double ("C" locale), for files and JSON.
std::string toFileText(double v);

} // namespace kavro
