#include "scan/RoiRules.h"

#include "core/NumberText.h"
#include "core/Rounding.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace kavro {

AngleCode angleRangeCode(double degrees, std::int32_t lower, std::int32_t upper) {
    if (degrees < lower / 20.0)
        return AngleCode::BelowStart;
    if (degrees > upper / 20.0)
        return AngleCode::AboveEnd;
    return AngleCode::Ok;
}

bool onAngleGrid(double degrees) {
    return std::abs(degrees * 20 - double(nint(degrees * 20))) <= 1e-6;
}

std::int16_t positionOfAngle(double degrees) {
    return std::int16_t(nint(degrees * 20));
}

bool startsApart(const Roi& previous, const Roi& next) {
    return next.start - 2 >= previous.end;
}

RoiReview reviewRois(const std::vector<std::pair<double, double>>& degrees) {
    RoiReview review;
    for (const auto& [start, end] : degrees) {
        review.offGrid = review.offGrid || !onAngleGrid(start) || !onAngleGrid(end);
        const Roi roi{positionOfAngle(start), positionOfAngle(end)};
        if (roi.end < roi.start ||
            (!review.regions.empty() && !startsApart(review.regions.back(), roi)))
            review.disorder = true;
        review.regions.push_back(roi);
    }
    return review;
}

std::vector<Roi> rearrangeRois(std::vector<Roi> regions) {
    for (Roi& r : regions)
        if (r.start > r.end)
            std::swap(r.start, r.end);
    std::stable_sort(regions.begin(), regions.end(),
                     [](const Roi& a, const Roi& b) { return a.start < b.start; });
    for (std::size_t i = 0; i + 1 < regions.size();) {
        if (regions[i].end >= regions[i + 1].start) {
            regions[i].end = std::max(regions[i].end, regions[i + 1].end);
            regions.erase(regions.begin() + std::ptrdiff_t(i) + 1);
            i = 0;
        } else {
            ++i;
        }
    }
    return regions;
}

} // namespace kavro
