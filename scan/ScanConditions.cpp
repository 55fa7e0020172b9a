#include "scan/ScanConditions.h"

#include "core/Elements.h"
#include "core/NumberText.h"
#include "core/Real6.h"
#include "scan/trecdata.h"

namespace kavro {

namespace {
constexpr double positionsPerDegree = 20.0; // divided, so 402 reads 20.1 exactly
}

ScanConditions scanConditionsOf(const trecdata& r) {
    ScanConditions c;
    const PositionSpan scanned = r.scannedSpan();
    c.startDeg = scanned.start / positionsPerDegree;
    c.endDeg = scanned.end / positionsPerDegree;
    c.stepDeg = r.angularStep / positionsPerDegree;
    c.dwellS = r.dwellTime / 10.0;
    c.detectorVoltageV = fromReal6(r.detectorVoltage);
    c.tubeCurrentUa = fromReal6(r.tubeCurrent);
    c.filter = r.filter < filterNames.size() ? std::string(filterNames[r.filter])
                                             : "#" + std::to_string(r.filter);
    c.filterThicknessMm = fromReal6(r.filterThickness);
    c.comment = r.comment;
    return c;
}

std::string conditionsText(const ScanConditions& c, char separator) {
    std::string text = "2θ " + formatFixed(c.startDeg, 2, separator) + "° to " +
                       formatFixed(c.endDeg, 2, separator) + "° in " +
                       formatFixed(c.stepDeg, 2, separator) + "° steps, " +
                       formatFixed(c.dwellS, 1, separator) + " s a step, HV " +
                       formatFixed(c.detectorVoltageV, 0, separator) + " V, ";
    if (c.filter == filterNames[0])
        return text + "no filter";
    return text + c.filter + " filter " +
           real6Text(toReal6Clamped(c.filterThicknessMm), separator) + " mm";
}

} // namespace kavro
