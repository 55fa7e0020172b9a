#include "cli/ScalarFitReport.h"

#include "analysis/CounterDeadTime.h"
#include "analysis/Plateau.h"
#include "cli/Json.h"

#include <array>

namespace kavro::cli {

namespace {

using namespace kavro::analysis;

constexpr std::array<std::pair<std::string_view, ScalarExperiment>, 3> experimentNames{{
    {"plateau", ScalarExperiment::plateau},
    {"attenuation", ScalarExperiment::attenuation},
    {"dead-time", ScalarExperiment::deadTime},
}};

std::string optionalNumber(const std::optional<double>& v) {
    return v ? jsonNumber(*v) : "null";
}

std::string plateauJson(const PlateauFit& f) {
    JsonObject o;
    o.add("experiment", jsonString("plateau"));
    o.add("thresholdV", optionalNumber(f.thresholdV));
    o.add("plateauStartV", jsonNumber(f.plateauStartV));
    o.add("plateauEndV", jsonNumber(f.plateauEndV));
    o.add("slopePercentPer100V", jsonNumber(f.slopePercentPer100V));
    o.add("uSlopePercentPer100V", jsonNumber(f.slopeUncertaintyPercentPer100V));
    o.add("workingV", jsonNumber(f.workingV));
    return o.close();
}

std::string attenuationJson(const AttenuationFit& f) {
    JsonObject o;
    o.add("experiment", jsonString("attenuation"));
    o.add("filter", jsonString(f.element));
    o.add("muPerMm", jsonNumber(f.muPerMm));
    o.add("uMuPerMm", jsonNumber(f.muUncertaintyPerMm));
    o.add("unfilteredRateCps", jsonNumber(f.unfilteredRateCps));
    o.add("backgroundCps", optionalNumber(f.backgroundCps));
    o.add("halfValueMm", jsonNumber(f.halfValueMm));
    o.add("uHalfValueMm", jsonNumber(f.halfValueUncertaintyMm));
    o.add("massAttenuationCm2PerG", optionalNumber(f.massAttenuationCm2PerG));
    o.add("uMassAttenuationCm2PerG", optionalNumber(f.massAttenuationUncertaintyCm2PerG));
    o.add("line", f.lineName.empty() ? "null" : jsonString(f.lineName));
    o.add("tabulatedCm2PerG", optionalNumber(f.tabulatedCm2PerG));
    return o.close();
}

std::string deadTimeModelJson(const DeadTimeModelFit& m) {
    JsonObject o;
    o.add("deadTimeUs", jsonNumber(m.deadTimeUs));
    o.add("uDeadTimeUs", jsonNumber(m.deadTimeUncertaintyUs));
    o.add("cpsPerUa", jsonNumber(m.cpsPerUa));
    o.add("uCpsPerUa", jsonNumber(m.cpsPerUaUncertainty));
    o.add("chiSquare", jsonNumber(m.chiSquare));
    o.add("degreesOfFreedom", m.degreesOfFreedom);
    return o.close();
}

std::string deadTimeJson(const DeadTimeFit& f) {
    JsonObject o;
    o.add("experiment", jsonString("dead-time"));
    o.add("deadTimeUs", jsonNumber(f.nonParalysable.deadTimeUs));
    o.add("uDeadTimeUs", jsonNumber(f.nonParalysable.deadTimeUncertaintyUs));
    o.add("nonParalysable", deadTimeModelJson(f.nonParalysable));
    o.add("paralysable", deadTimeModelJson(f.paralysable));
    o.add("betterModel", jsonString(deadTimeModelName(f.better)));
    o.add("highestCurrentUa", jsonNumber(f.highestCurrentUa));
    o.add("highestRowBelowLinearPercent", jsonNumber(f.highestRowBelowLinearPercent));
    return o.close();
}

} // namespace

std::optional<ScalarExperiment> scalarExperimentNamed(std::string_view name) {
    for (const auto& [text, experiment] : experimentNames)
        if (text == name)
            return experiment;
    return std::nullopt;
}

std::string scalarFitReport(ScalarExperiment experiment, std::span<const ScalarRow> rows,
                            const AttenuationOptions& options, bool json, char separator) {
    switch (experiment) {
    case ScalarExperiment::plateau: {
        const PlateauFit fit = fitPlateau(rows, options);
        return json ? plateauJson(fit) : plateauText(fit, separator);
    }
    case ScalarExperiment::attenuation: {
        const AttenuationFit fit = fitAttenuation(rows, options);
        return json ? attenuationJson(fit) : attenuationText(fit, separator);
    }
    case ScalarExperiment::deadTime: {
        const DeadTimeFit fit = fitDeadTime(rows, options);
        return json ? deadTimeJson(fit) : deadTimeText(fit, separator);
    }
    }
    return {};
}

} // namespace kavro::cli
