#include "cli/ScanJson.h"

#include <charconv>
#include <cstdio>

namespace kavro::cli {

namespace {

std::string real(double v) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 17);
    return std::string(text, end.ptr);
}

std::string quoted(const std::string& utf8) {
    std::string out = "\"";
    for (const char c : utf8) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

// Appends "key":value with the separating comma.
class JsonObject {
public:
    void add(const char* key, const std::string& value) {
        text_ += text_.empty() ? "{" : ",";
        text_ += quoted(key) + ":" + value;
    }
    void add(const char* key, long long value) { add(key, std::to_string(value)); }
    std::string close() const { return text_ + "}"; }

private:
    std::string text_;
};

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
        out += "[" + std::to_string(i) + "," + real(rate) + "," + std::to_string(s.measured) + "," +
               std::to_string(s.spare) + "]";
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
    o.add("detectorVoltage", real(fromReal6(r.detectorVoltage)));
    o.add("tubeCurrent", real(fromReal6(r.tubeCurrent)));
    o.add("rangeChoice", r.rangeChoice);
    o.add("scaleIndex", r.scaleIndex);
    o.add("radiator", r.radiator);
    o.add("filter", r.filter);
    o.add("detectorPos", r.detectorPos);
    o.add("filterThickness", real(fromReal6(r.filterThickness)));
    o.add("comment", quoted(r.comment));
    o.add("offsetEnabled", r.offsetEnabled ? "true" : "false");
    o.add("samples", samples(r));
    return o.close();
}

} // namespace kavro::cli
