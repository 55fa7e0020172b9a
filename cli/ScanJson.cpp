#include "cli/ScanJson.h"

#include "cli/Json.h"

namespace kavro::cli {

namespace {

std::string rois(const trecdata& r) {
    std::string out = "[";
    for (int i = 0; i < r.roiCount; ++i) {
        out += i ? "," : "";
        out += "[" + std::to_string(r.rois[i].start) + "," + std::to_string(r.rois[i].end) + "]";
    }
    return out + "]";
}

std::string samples(const trecdata& r) {
    std::string out = "[";
    for (int i = 0; i < sampleCount; ++i) {
        const Sample& s = r.samples[i];
        const double rate = fromReal6(s.rate);
        if (rate == 0 && s.measured == 0 && s.spare == 0)
            continue;
        out += out.size() > 1 ? "," : "";
        out += "[" + std::to_string(i) + "," + jsonNumber(rate) + "," + std::to_string(s.measured) +
               "," + std::to_string(s.spare) + "]";
    }
    return out + "]";
}

} // namespace

std::string scanJson(const trecdata& r) {
    JsonObject o;
    o.add("roiCount", r.roiCount);
    o.add("currentRoi", r.currentRoi);
    o.add("rois", rois(r));
    o.add("startPos", r.startPos);
    o.add("endPos", r.endPos);
    o.add("angularStep", r.angularStep);
    o.add("dwellTime", r.dwellTime);
    o.add("angleOffset", r.angleOffset);
    o.add("detectorVoltage", jsonNumber(fromReal6(r.detectorVoltage)));
    o.add("tubeCurrent", jsonNumber(fromReal6(r.tubeCurrent)));
    o.add("rangeChoice", r.rangeChoice);
    o.add("scaleIndex", r.scaleIndex);
    o.add("radiator", r.radiator);
    o.add("filter", r.filter);
    o.add("detectorPos", r.detectorPos);
    o.add("filterThickness", jsonNumber(fromReal6(r.filterThickness)));
    o.add("comment", jsonString(r.comment));
    o.add("offsetEnabled", r.offsetEnabled ? "true" : "false");
    o.add("samples", samples(r));
    return o.close();
}

} // namespace kavro::cli
