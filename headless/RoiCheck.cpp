#include "headless/RoiCheck.h"

#include "core/NumberText.h"
#include "scan/RoiRules.h"

namespace kavro {

namespace {
std::string degreesText(std::int32_t position) {
    return formatFixed(position / 20.0, 2, '.');
}
} // namespace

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
                error = r.text + ": " + toFileText(v) + " is not on the 0.05-degree grid";
                return std::nullopt;
            }
            if (angleRangeCode(v, lower, upper) != AngleCode::Ok) {
                error = r.text + ": out of range (the arm goes from " + degreesText(lower) +
                        " to " + degreesText(upper) + " deg)";
                return std::nullopt;
            }
        }
        const Roi roi{positionOfAngle(r.start), positionOfAngle(r.end)};
        if (roi.end < roi.start) {
            error = r.text + ": the end lies below the start";
            return std::nullopt;
        }
        if (!positions.empty() && !startsApart(positions.back(), roi)) {
            error = r.text + ": regions must follow in ascending order, apart from the one before";
            return std::nullopt;
        }
        positions.push_back(roi);
    }
    return positions;
}

} // namespace kavro
