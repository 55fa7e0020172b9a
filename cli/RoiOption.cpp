#include "cli/RoiOption.h"

#include "cli/CommandArgs.h"
#include "core/NumberText.h"
#include "scan/RoiRules.h"

#include <cmath>

namespace kavro::cli {

namespace {

std::optional<RoiText> parseRoi(const std::string& text) {
    const auto colon = text.find(':');
    if (colon == std::string::npos)
        return std::nullopt;
    const auto start = parseNumber(std::string_view(text).substr(0, colon), '.');
    const auto end = parseNumber(std::string_view(text).substr(colon + 1), '.');
    if (!start || !end || !std::isfinite(*start) || !std::isfinite(*end))
        return std::nullopt;
    return RoiText{"--roi " + text, *start, *end};
}

} // namespace

std::optional<std::vector<RoiText>> takeRoiOptions(std::vector<std::string>& args) {
    std::vector<RoiText> rois;
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string value;
        if (args[i] == "--roi" && i + 1 < args.size())
            value = args[++i];
        else if (args[i].rfind("--roi=", 0) == 0)
            value = args[i].substr(6);
        else {
            rest.push_back(args[i]);
            continue;
        }
        std::size_t from = 0;
        for (;;) {
            const auto comma = value.find(',', from);
            const std::string one = value.substr(from, comma - from);
            const auto roi = parseRoi(one);
            if (!roi) {
                reportError("scan", "--roi " + one + ": expected START:END in degrees");
                return std::nullopt;
            }
            rois.push_back(*roi);
            if (comma == std::string::npos)
                break;
            from = comma + 1;
        }
    }
    args = std::move(rest);
    return rois;
}

} // namespace kavro::cli
