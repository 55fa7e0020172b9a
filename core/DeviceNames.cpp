#include "core/DeviceNames.h"

#include "core/NameMatch.h"

#include <array>

namespace kavro {

bool isWindowsDeviceName(std::string_view path) {
    const auto slash = path.find_last_of("/\\:");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    name = name.substr(0, name.find('.'));
    // Windows drops trailing spaces before it looks the name up ("nul .txt").
    while (!name.empty() && name.back() == ' ')
        name.remove_suffix(1);
    constexpr std::array<std::string_view, 4> plain{"con", "prn", "aux", "nul"};
    for (const auto device : plain)
        if (equalIgnoringCase(name, device))
            return true;
    if (name.size() != 4 || name[3] < '0' || name[3] > '9')
        return false;
    return equalIgnoringCase(name.substr(0, 3), "com") || equalIgnoringCase(name.substr(0, 3), "lpt");
}

} // namespace kavro
