#include "share/ScanDocument.h"

#include "analysis/ScalarChartFit.h"
#include "core/Elements.h"
#include "core/Json.h"
#include "scalar/ScalarChartData.h"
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

// The angles the arm sweeps: the regions' extent, or the record's whole range without any.
std::pair<double, double> scannedRangeDeg(const trecdata& record) {
    if (record.roiCount == 0)
        return {record.startPos / 20.0, record.endPos / 20.0};
    std::int32_t from = record.rois[0].start, to = record.rois[0].end;
    for (std::size_t i = 1; i < record.roiCount; ++i) {
        from = std::min<std::int32_t>(from, record.rois[i].start);
        to = std::max<std::int32_t>(to, record.rois[i].end);
    }
    return {from / 20.0, to / 20.0};
}

std::string conditionsOf(const trecdata& record, const ShareSnapshot& s) {
    JsonObject c;
    const auto [fromDeg, toDeg] = scannedRangeDeg(record);
    c.add("startDeg", jsonNumber(fromDeg));
    c.add("endDeg", jsonNumber(toDeg));
    c.add("stepDeg", jsonNumber(record.angularStep / 20.0));
    c.add("dwellS", jsonNumber(record.dwellTime / 10.0));
    c.add("hvV", jsonNumber(fromReal6(record.detectorVoltage)));
    c.add("tubeCurrentUA", jsonNumber(fromReal6(record.tubeCurrent)));
    c.add("filter", elementName(filterNames, record.filter));
    c.add("filterThicknessMm", jsonNumber(fromReal6(record.filterThickness)));
    c.add("comment", jsonString(record.comment.empty() ? s.comment : record.comment));
    std::vector<Roi> regions(record.rois.begin(), record.rois.begin() + record.roiCount);
    c.add("regions", jsonArray(regions, [](const Roi& r) {
              return "[" + jsonNumber(r.start / 20.0) + "," + jsonNumber(r.end / 20.0) + "]";
          }));
    c.add("crystalSpacingPm", jsonNumber(s.crystalSpacingPm));
    return c.close();
}

std::string downloadsOf(const ShareSnapshot& s) {
    struct Link {
        std::string name, path; // the path without its extension
        const char* kinds;
    };
    std::vector<Link> links;
    constexpr const char* scanKinds = R"(["rtg","txt","xlsx"])";
    if (s.mode == ShareSnapshot::Mode::scalar && !s.scalar.empty())
        links.push_back({"scalar", "table", R"(["txt","xlsx"])"});
    if (s.current.record && !s.currentSaved)
        links.push_back({s.current.name, "current", scanKinds});
    for (std::size_t i = 0; i < s.saved.size(); ++i)
        links.push_back({s.saved[i].name, "saved/" + std::to_string(i), scanKinds});
    return jsonArray(links, [](const Link& link) {
        JsonObject d;
        d.add("name", jsonString(link.name));
        d.add("path", jsonString(link.path));
        d.add("kinds", link.kinds);
        return d.close();
    });
}

// The result rows without the table's headings, which the page gives in its language.
std::string scalarRowsOf(const ShareSnapshot& s) {
    std::vector<ScalarTable::Row> results;
    if (!s.scalar.empty())
        results.assign(s.scalar.rows().begin() + 2, s.scalar.rows().end());
    return jsonArray(results, [](const ScalarTable::Row& row) {
        return jsonArray(row, [](const std::string& cell) { return jsonString(cell); });
    });
}

std::string colourText(const Rgb& c) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string text = "#";
    for (const std::uint8_t v : {c.red, c.green, c.blue}) {
        text += hex[v >> 4];
        text += hex[v & 15];
    }
    return jsonString(text);
}

std::string pairText(double x, double y) {
    return "[" + jsonNumber(x) + "," + jsonNumber(y) + "]";
}

// The figures of the experiment's fit, which the page words in its language; null where
// there is none.
std::string fitResultOf(const analysis::ScalarChartFit& fit) {
    JsonObject o;
    if (const auto* p = std::get_if<analysis::PlateauFit>(&fit.result)) {
        o.add("kind", jsonString("plateau"));
        o.add("startV", jsonNumber(p->plateauStartV));
        o.add("endV", jsonNumber(p->plateauEndV));
        o.add("slope", jsonNumber(p->slopePercentPer100V));
        o.add("uSlope", jsonNumber(p->slopeUncertaintyPercentPer100V));
        o.add("workingV", jsonNumber(p->workingV));
    } else if (const auto* a = std::get_if<analysis::AttenuationFit>(&fit.result)) {
        o.add("kind", jsonString("attenuation"));
        o.add("filter", jsonString(a->element));
        o.add("mu", jsonNumber(a->muPerMm));
        o.add("uMu", jsonNumber(a->muUncertaintyPerMm));
        o.add("halfValue", jsonNumber(a->halfValueMm));
        o.add("uHalfValue", jsonNumber(a->halfValueUncertaintyMm));
        o.add("massAttenuation",
              a->massAttenuationCm2PerG ? jsonNumber(*a->massAttenuationCm2PerG) : "null");
        o.add("uMassAttenuation", a->massAttenuationUncertaintyCm2PerG
                                      ? jsonNumber(*a->massAttenuationUncertaintyCm2PerG)
                                      : "null");
    } else if (const auto* d = std::get_if<analysis::DeadTimeFit>(&fit.result)) {
        o.add("kind", jsonString("deadTime"));
        o.add("tau", jsonNumber(d->nonParalysable.deadTimeUs));
        o.add("uTau", jsonNumber(d->nonParalysable.deadTimeUncertaintyUs));
        o.add("tauParalysable", jsonNumber(d->paralysable.deadTimeUs));
        o.add("uTauParalysable", jsonNumber(d->paralysable.deadTimeUncertaintyUs));
        o.add("currentUa", jsonNumber(d->highestCurrentUa));
        o.add("belowLinear", jsonNumber(d->highestRowBelowLinearPercent));
    } else {
        return "null";
    }
    return o.close();
}

// The scalar chart as the scalar window draws it: [x, rate, label, colour] in ascending x,
// and the experiment's fit over them.
std::string scalarChartOf(const ShareSnapshot& s) {
    const analysis::ScalarChartFit fit =
        analysis::scalarChartFit(s.scalar, s.scalarVariable, std::nullopt, s.decimalSeparator);
    JsonObject chart;
    chart.add("fit", jsonArray(fit.curve, [](const std::pair<double, double>& p) {
                  return pairText(p.first, p.second);
              }));
    chart.add("marker", fit.marked ? pairText(fit.marker.first, fit.marker.second) : "null");
    chart.add("result", fitResultOf(fit));
    chart.add("variable", static_cast<long long>(s.scalarVariable));
    chart.add("labelled", independentVariables[s.scalarVariable].labelled ? "true" : "false");
    chart.add("points", jsonArray(chartPoints(s.scalar, s.scalarVariable, s.decimalSeparator),
                                  [](const ChartPoint& p) {
                                      return "[" + jsonNumber(p.x) + "," + jsonNumber(p.y) + "," +
                                             jsonString(p.label) + "," + colourText(p.colour) + "]";
                                  }));
    return chart.close();
}

std::string phaseName(ShareSnapshot::Phase phase) {
    switch (phase) {
    case ShareSnapshot::Phase::scanning:
        return jsonString("scanning");
    case ShareSnapshot::Phase::measuring:
        return jsonString("measuring");
    case ShareSnapshot::Phase::finished:
        return jsonString("finished");
    case ShareSnapshot::Phase::waiting:
        break;
    }
    return jsonString("waiting");
}

} // namespace

PageState pageState(const ShareSnapshot& s, std::uint64_t version) {
    PageState page;
    page.version = version;
    if (s.current.record)
        for (const ExportRow& row : exportedRows(*s.current.record)) {
            page.angles.push_back(jsonNumber(row.angle));
            page.rates.push_back(jsonNumber(row.rate));
        }
    page.parts = {
        {"mode", jsonString(s.mode == ShareSnapshot::Mode::scan ? "scan" : "scalar")},
        {"state", jsonString(s.state)},
        {"phase", phaseName(s.phase)},
        {"running", s.running ? "true" : "false"},
        {"conditions", s.current.record ? conditionsOf(*s.current.record, s) : "null"},
        {"peaks", jsonArray(s.peaks,
                            [](const SharedPeak& p) {
                                JsonObject peak;
                                peak.add("angleDeg", jsonNumber(p.armAngleDeg));
                                peak.add("heightCps", jsonNumber(p.heightCps));
                                peak.add("label", jsonString(p.label));
                                return peak.close();
                            })},
        {"scalar", scalarRowsOf(s)},
        {"scalarChart", s.mode == ShareSnapshot::Mode::scalar ? scalarChartOf(s) : "null"},
        {"downloads", downloadsOf(s)},
    };
    return page;
}

std::string pageChanges(const PageState* from, const PageState& to) {
    std::size_t same = 0;
    if (from)
        while (same < from->angles.size() && same < to.angles.size() &&
               from->angles[same] == to.angles[same] && from->rates[same] == to.rates[same])
            ++same;
    JsonObject doc;
    doc.add("version", static_cast<long long>(to.version));
    doc.add("from", static_cast<long long>(same));
    const auto tail = [same](const std::vector<std::string>& numbers) {
        std::string text = "[";
        for (std::size_t i = same; i < numbers.size(); ++i)
            text += (i > same ? "," : "") + numbers[i];
        return text + "]";
    };
    doc.add("angles", tail(to.angles));
    doc.add("rates", tail(to.rates));
    for (std::size_t i = 0; i < to.parts.size(); ++i)
        if (!from || from->parts[i].second != to.parts[i].second)
            doc.add(to.parts[i].first, to.parts[i].second);
    return doc.close();
}

} // namespace kavro
