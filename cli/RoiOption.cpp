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
    return RoiText{text, *start, *end};
}

std::string degreesText(std::int32_t position) {
    return formatFixed(position / 20.0, 2, '.');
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

std::optional<std::vector<Roi>> checkRois(const std::vector<RoiText>& rois, std::int32_t lower,
                                          std::int32_t upper, std::string& error) {
    if (rois.size() > std::size_t(trecdata::maxRois)) {
        error = "at most five regions";
        return std::nullopt;
    }
    std::vector<Roi> positions;
    for (const auto& r : rois) {
        for (double v : {r.start, r.end}) {
            if (!onAngleGrid(v)) {
                error =
                    "--roi " + r.text + ": " + toFileText(v) + " is not on the 0.05-degree grid";
                return std::nullopt;
            }
            if (angleRangeCode(v, lower, upper) != AngleCode::Ok) {
                error = "--roi " + r.text + ": out of range (the arm goes from " +
                        degreesText(lower) + " to " + degreesText(upper) + " deg)";
                return std::nullopt;
            }
        }
        const Roi roi{positionOfAngle(r.start), positionOfAngle(r.end)};
        if (roi.end < roi.start) {
            error = "--roi " + r.text + ": the end lies below the start";
            return std::nullopt;
        }
        if (!positions.empty() && !startsApart(positions.back(), roi)) {
            error = "--roi " + r.text +
                    ": regions must follow in ascending order, apart from the one before";
            return std::nullopt;
        }
        positions.push_back(roi);
    }
    return positions;
}

} // namespace kavro::cli
