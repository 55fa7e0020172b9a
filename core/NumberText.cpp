#include "core/NumberText.h"

#include "core/Rounding.h"

#include <charconv>
#include <clocale>
#include <stdexcept>
#include <system_error>

namespace kavro {

namespace {

char separatorFromEnvironment() {
    char separator = '.';
    if (std::setlocale(LC_NUMERIC, "")) {
        const char* point = std::localeconv()->decimal_point;
        // A separator of several bytes (one UTF-8 character) cannot be used as one char.
        if (point && point[0] != '\0' && point[1] == '\0')
            separator = point[0];
    }
    pinNumericLocale();
    return separator;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// One printf conversion: %[-0][width][.precision](f|d), or %%.
struct Conversion {
    bool leftAlign = false;
    bool zeroPad = false;
    int width = 0;
    int precision = -1;
    char type = '%';
};

int readDigits(std::string_view pattern, std::size_t& pos) {
    int n = 0;
    while (pos < pattern.size() && pattern[pos] >= '0' && pattern[pos] <= '9')
        n = n * 10 + (pattern[pos++] - '0');
    return n;
}

Conversion readConversion(std::string_view pattern, std::size_t& pos) {
    Conversion c;
    for (; pos < pattern.size(); ++pos) {
        if (pattern[pos] == '-')
            c.leftAlign = true;
        else if (pattern[pos] == '0')
            c.zeroPad = true;
        else
            break;
    }
    c.width = readDigits(pattern, pos);
    if (pos < pattern.size() && pattern[pos] == '.') {
        ++pos;
        c.precision = readDigits(pattern, pos);
    }
    if (pos >= pattern.size())
        throw std::invalid_argument("number pattern ends inside a conversion");
    c.type = pattern[pos++];
    if (c.type != 'f' && c.type != 'd' && c.type != '%')
        throw std::invalid_argument("number pattern has a conversion other than %f and %d");
    return c;
}

std::string formatInteger(double v, int minDigits) {
    const std::int64_t n = truncToInt(v);
    const auto magnitude =
        n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, magnitude).ptr;
    std::string digits(buffer, end);
    if (static_cast<int>(digits.size()) < minDigits)
        digits.insert(0, minDigits - digits.size(), '0');
    return n < 0 ? "-" + digits : digits;
}

std::string convert(const Conversion& c, double v, char decimalSeparator) {
    std::string text = c.type == 'f'
                           ? formatFixed(v, c.precision < 0 ? 6 : c.precision, decimalSeparator)
                           : formatInteger(v, c.precision);
    const auto length = static_cast<int>(text.size());
    if (length >= c.width)
        return text;
    const std::size_t fill = c.width - length;
    if (c.leftAlign)
        return text.append(fill, ' ');
    // As printf: zeros go after the sign, and %d with a precision pads with blanks.
    if (c.zeroPad && (c.type == 'f' || c.precision < 0))
        return text.insert(text[0] == '-' ? 1 : 0, fill, '0');
    return text.insert(0, fill, ' ');
}

} // namespace

char localeDecimalSeparator() {
    static const char separator = separatorFromEnvironment();
    return separator;
}

void pinNumericLocale() {
    std::setlocale(LC_NUMERIC, "C");
}

std::string formatFixed(double v, int decimals, char decimalSeparator) {
    if (decimals < 0)
        decimals = 0;
    // Room for the 309 integer digits of the largest double, sign, point and decimals.
    std::string text(320 + decimals, '\0');
    const auto result = std::to_chars(text.data(), text.data() + text.size(), v,
                                      std::chars_format::fixed, decimals);
    text.resize(result.ptr - text.data());
    // A value that rounds to zero shows no sign: "-0.00" would only puzzle a reader.
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);
    if (const auto point = text.find('.'); point != std::string::npos)
        text[point] = decimalSeparator;
    return text;
}

std::string formatNumbers(std::string_view pattern, char decimalSeparator,
                          std::initializer_list<double> values) {
    std::string out;
    auto next = values.begin();
    for (std::size_t pos = 0; pos < pattern.size();) {
        const char ch = pattern[pos++];
        if (ch != '%') {
            out += ch;
            continue;
        }
        const Conversion c = readConversion(pattern, pos);
        if (c.type == '%') {
            out += '%';
            continue;
        }
        if (next == values.end())
            throw std::invalid_argument("number pattern has more conversions than values");
        out += convert(c, *next++, decimalSeparator);
    }
    if (next != values.end())
        throw std::invalid_argument("number pattern has fewer conversions than values");
    return out;
}

std::optional<double> parseNumber(std::string_view text, char decimalSeparator) {
    text = trimBlanks(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1); // from_chars takes no plus sign in front
        if (!text.empty() && text.front() == '-')
            return std::nullopt;
    }
    std::string plain(text);
    for (char& c : plain) {
        if (c == decimalSeparator)
            c = '.';
        else if (!(c >= '0' && c <= '9') && c != '-' && c != '+' && c != 'e' && c != 'E')
            return std::nullopt; // also keeps out "inf", "nan" and hexadecimal
    }
    double value = 0.0;
    const char* end = plain.data() + plain.size();
    const auto result = std::from_chars(plain.data(), end, value, std::chars_format::general);
    if (result.ec != std::errc{} || result.ptr != end)
        return std::nullopt;
    return value;
}

std::string toFileText(double v) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    return std::string(buffer, end);
}

} // namespace kavro
