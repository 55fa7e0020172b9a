#pragma once

#include <string>

namespace kavro {

class trecdata;

// The conditions a scan was made under, as a reader of its results names them: the
// worksheet's heading and the evaluation's JSON.
struct ScanConditions {
    double startDeg = 0.0; // the span scanned (its regions'), arm angle 2θ
    double endDeg = 0.0;
    double stepDeg = 0.0;
    double dwellS = 0.0;
    double detectorVoltageV = 0.0;
    double tubeCurrentUa = 0.0;
    std::string filter; // "none", "Ni", or "#12" for an index past the list
    double filterThicknessMm = 0.0;
    std::string comment;
};
// The caller holds the record's lock.
ScanConditions scanConditionsOf(const trecdata& record);
// "2θ 27.00° to 34.00° in 0.10° steps, 1.0 s a step, HV 520 V, Ni filter 0.02 mm"
std::string conditionsText(const ScanConditions& conditions, char decimalSeparator);

} // namespace kavro
