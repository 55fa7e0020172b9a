#include "share/ScanDocument.h"

#include "core/Elements.h"
#include "core/Json.h"
#include "scan/ScanExport.h"

#include <algorithm>

namespace kavro {

namespace {

template <class Range, class Item> std::string jsonArray(const Range& items, Item item) {
    std::string text = "[";
    for (const auto& each : items) {
        if (text.size() > 1)
            text += ',';
        text += item(each);
    }
    return text + "]";
}

std::string elementName(const auto& names, std::uint8_t index) {
    return jsonString(names[std::min<std::size_t>(index, names.size() - 1)]);
}

std::string conditionsOf(const trecdata& record, double crystalSpacingPm) {
    JsonObject c;
    c.add("startDeg", jsonNumber(record.startPos / 20.0));
    c.add("endDeg", jsonNumber(record.endPos / 20.0));
    c.add("stepDeg", jsonNumber(record.angularStep / 20.0));
    c.add("dwellS", jsonNumber(record.dwellTime / 10.0));
    c.add("hvV", jsonNumber(fromReal6(record.detectorVoltage)));
    c.add("tubeCurrentUA", jsonNumber(fromReal6(record.tubeCurrent)));
    c.add("filter", elementName(filterNames, record.filter));
    c.add("filterThicknessMm", jsonNumber(fromReal6(record.filterThickness)));
    c.add("comment", jsonString(record.comment));
    std::vector<Roi> regions(record.rois.begin(), record.rois.begin() + record.roiCount);
    c.add("regions", jsonArray(regions, [](const Roi& r) {
              return "[" + jsonNumber(r.start / 20.0) + "," + jsonNumber(r.end / 20.0) + "]";
          }));
    c.add("crystalSpacingPm", jsonNumber(crystalSpacingPm));
    return c.close();
}

std::string downloadsOf(const ShareSnapshot& s) {
    std::vector<std::pair<std::string, std::string>> links; // (name, path without extension)
    if (s.current.record)
        links.emplace_back(s.current.name, "current");
    for (std::size_t i = 0; i < s.saved.size(); ++i)
        links.emplace_back(s.saved[i].name, "saved/" + std::to_string(i));
    return jsonArray(links, [](const auto& link) {
        JsonObject d;
        d.add("name", jsonString(link.first));
        d.add("path", jsonString(link.second));
        return d.close();
    });
}

} // namespace

std::string scanDocument(const ShareSnapshot& s, std::uint64_t version) {
    JsonObject doc;
    doc.add("version", static_cast<long long>(version));
    doc.add("mode", jsonString(s.mode == ShareSnapshot::Mode::scan ? "scan" : "scalar"));
    doc.add("state", jsonString(s.state));
    doc.add("running", s.running ? "true" : "false");
    std::vector<ExportRow> rows;
    if (s.current.record) {
        doc.add("conditions", conditionsOf(*s.current.record, s.crystalSpacingPm));
        rows = exportedRows(*s.current.record);
    }
    doc.add("angles", jsonArray(rows, [](const ExportRow& r) { return jsonNumber(r.angle); }));
    doc.add("rates", jsonArray(rows, [](const ExportRow& r) { return jsonNumber(r.rate); }));
    doc.add("peaks", jsonArray(s.peaks, [](const SharedPeak& p) {
                JsonObject peak;
                peak.add("angleDeg", jsonNumber(p.armAngleDeg));
                peak.add("heightCps", jsonNumber(p.heightCps));
                peak.add("label", jsonString(p.label));
                return peak.close();
            }));
    doc.add("scalar", jsonArray(s.scalarRows, [](const ScalarTable::Row& row) {
                return jsonArray(row, [](const std::string& cell) { return jsonString(cell); });
            }));
    doc.add("downloads", downloadsOf(s));
    return doc.close();
}

} // namespace kavro
