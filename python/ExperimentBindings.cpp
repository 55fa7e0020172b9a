// The experiments besides the Bragg lesson: the counter's plateau, attenuation and dead
// time from scalar rows, the continuum's limit and Planck's constant from scans, from the
// same code the windows and kavro-cli call.
#include "analysis/Attenuation.h"
#include "analysis/CounterDeadTime.h"
#include "analysis/DuaneHunt.h"
#include "analysis/Plateau.h"
#include "python/AnalysisOptions.h"
#include "python/Bindings.h"
#include "scalar/ScalarTableFile.h"

#include <filesystem>
#include <pybind11/stl.h>

namespace kavro::python {

namespace {

namespace an = kavro::analysis;

an::SeriesOptions seriesOptions(std::optional<double> countTime) {
    an::SeriesOptions o;
    if (countTime) {
        if (!(*countTime > 0))
            throw py::value_error("count_time must be above 0 s");
        o.countTimeS = *countTime;
    }
    return o;
}

std::vector<an::ScalarRow> readTable(const std::string& path) {
    auto read = readTableFromText(path);
    if (const auto* error = std::get_if<std::string>(&read)) {
        std::error_code ignored;
        if (!std::filesystem::exists(path, ignored)) {
            PyErr_SetString(PyExc_FileNotFoundError, error->c_str());
            throw py::error_already_set();
        }
        throw std::runtime_error(*error);
    }
    return an::scalarRowsOf(std::get<ScalarTable>(read), '.');
}

} // namespace

void bindExperiments(py::module_& m) {
    py::class_<an::ScalarRow>(m, "ScalarRow",
                              "One result row of the scalar window's table, as numbers.")
        .def(py::init([](double hv, double rate, std::string radiator, std::string filter,
                         std::string detector, double thickness, double current) {
                 return an::ScalarRow{hv,
                                      std::move(radiator),
                                      std::move(filter),
                                      std::move(detector),
                                      thickness,
                                      current,
                                      rate};
             }),
             py::arg("hv") = 0.0, py::arg("rate") = 0.0, py::arg("radiator") = "N/A",
             py::arg("filter") = "none", py::arg("detector") = "E. S. 13",
             py::arg("thickness") = 0.0, py::arg("current") = 0.0)
        .def_readonly("hv", &an::ScalarRow::hvVolts, "Detector HV, V.")
        .def_readonly("radiator", &an::ScalarRow::radiator, "\"N/A\", \"V\", ... \"Zn\".")
        .def_readonly("filter", &an::ScalarRow::filter, "\"none\", \"V\", ... \"Zn\".")
        .def_readonly("detector", &an::ScalarRow::detectorPos, "\"E. S. 13\" ... \"E. S. 30\".")
        .def_readonly("thickness", &an::ScalarRow::filterThicknessMm, "Filter thickness, mm.")
        .def_readonly("current", &an::ScalarRow::tubeCurrentUa, "X-ray tube current, µA.")
        .def_readonly("rate", &an::ScalarRow::rateCps, "Counting rate, counts/s.")
        .def("__repr__", [](const an::ScalarRow& r) {
            return "<kavro.ScalarRow " + std::to_string(int(r.hvVolts)) + " V, " + r.radiator +
                   ", " + r.filter + " " + std::to_string(r.filterThicknessMm) + " mm, " +
                   std::to_string(r.rateCps) + " cps>";
        });
    m.def("read_table", &readTable, py::arg("path"),
          "The rows of a scalar table saved as text by kavro (the scalar window's Save, or\n"
          "kavro-cli scalar --out); FileNotFoundError for a missing file, RuntimeError for one\n"
          "that is no scalar table.");

    py::class_<an::PlateauFit>(m, "PlateauFit", "The counter's plateau against detector HV.")
        .def_readonly("threshold", &an::PlateauFit::thresholdV,
                      "V where the rate reaches half the plateau's, or None.")
        .def_readonly("plateau_start", &an::PlateauFit::plateauStartV, "V.")
        .def_readonly("plateau_end", &an::PlateauFit::plateauEndV, "V.")
        .def_readonly("slope", &an::PlateauFit::slopePercentPer100V, "% per 100 V.")
        .def_readonly("slope_uncertainty", &an::PlateauFit::slopeUncertaintyPercentPer100V,
                      "% per 100 V.")
        .def_readonly("working_voltage", &an::PlateauFit::workingV, "A third into the plateau, V.")
        .def("__repr__", [](const an::PlateauFit& f) {
            return "<kavro.PlateauFit " + an::plateauText(f, '.') + ">";
        });
    m.def(
        "fit_plateau",
        [](const std::vector<an::ScalarRow>& rows, std::optional<double> countTime) {
            return an::fitPlateau(rows, seriesOptions(countTime));
        },
        py::arg("rows"), py::arg("count_time") = py::none(),
        "The counter's plateau from rows against detector HV: its start, end, slope and the\n"
        "working voltage a third into it. count_time: the rows' counting time in s (without\n"
        "it their scatter sets the uncertainties). ValueError names what the rows lack.");

    py::class_<an::AttenuationFit>(m, "AttenuationFit",
                                   "A filter's attenuation: R = R0 exp(-mu x) (+ background).")
        .def_readonly("filter", &an::AttenuationFit::element, "The filter's element, \"Ni\".")
        .def_readonly("mu", &an::AttenuationFit::muPerMm, "1/mm.")
        .def_readonly("mu_uncertainty", &an::AttenuationFit::muUncertaintyPerMm, "1/mm.")
        .def_readonly("unfiltered_rate", &an::AttenuationFit::unfilteredRateCps, "R0, counts/s.")
        .def_readonly("background", &an::AttenuationFit::backgroundCps, "counts/s, or None.")
        .def_readonly("half_value", &an::AttenuationFit::halfValueMm, "mm.")
        .def_readonly("half_value_uncertainty", &an::AttenuationFit::halfValueUncertaintyMm, "mm.")
        .def_readonly("mass_attenuation", &an::AttenuationFit::massAttenuationCm2PerG,
                      "mu/rho, cm²/g.")
        .def_readonly("mass_attenuation_uncertainty",
                      &an::AttenuationFit::massAttenuationUncertaintyCm2PerG, "cm²/g.")
        .def_readonly("line", &an::AttenuationFit::lineName, "\"Cu Kα\" where the arm stood.")
        .def_readonly("tabulated", &an::AttenuationFit::tabulatedCm2PerG,
                      "NIST's mu/rho at that line, cm²/g, or None.")
        .def("__repr__", [](const an::AttenuationFit& f) {
            return "<kavro.AttenuationFit " + an::attenuationText(f, '.') + ">";
        });
    m.def(
        "fit_attenuation",
        [](const std::vector<an::ScalarRow>& rows, std::optional<double> countTime,
           std::optional<double> armAngle, std::optional<std::string> crystal,
           std::optional<double> spacing, std::string anode) {
            an::AttenuationOptions o;
            static_cast<an::SeriesOptions&>(o) = seriesOptions(countTime);
            o.armAngleDeg = armAngle;
            o.spacingPm = spacingFrom(crystal, spacing);
            o.anode = std::move(anode);
            return an::fitAttenuation(rows, o);
        },
        py::arg("rows"), py::arg("count_time") = py::none(), py::arg("arm_angle") = py::none(),
        py::arg("crystal") = py::none(), py::arg("spacing") = py::none(), py::arg("anode") = "Cu",
        "mu, the half-value thickness and mu/rho from rows against filter thickness (rows\n"
        "without a filter count as thickness 0). arm_angle: where the arm stood; at a line\n"
        "of the anode, NIST's tabulated mu/rho is given beside the measured one.");

    py::class_<an::DeadTimeModelFit>(m, "DeadTimeModelFit", "The dead time in one model.")
        .def_property_readonly(
            "model",
            [](const an::DeadTimeModelFit& f) {
                return std::string(an::deadTimeModelName(f.model));
            },
            "\"non-paralysable\" or \"paralysable\".")
        .def_readonly("dead_time", &an::DeadTimeModelFit::deadTimeUs, "µs.")
        .def_readonly("dead_time_uncertainty", &an::DeadTimeModelFit::deadTimeUncertaintyUs, "µs.")
        .def_readonly("rate_per_current", &an::DeadTimeModelFit::cpsPerUa, "counts/s per µA.")
        .def_readonly("chi_square", &an::DeadTimeModelFit::chiSquare, "Pearson's, of the fit.")
        .def("__repr__", [](const an::DeadTimeModelFit& f) {
            return "<kavro.DeadTimeModelFit " + std::string(an::deadTimeModelName(f.model)) + ": " +
                   std::to_string(f.deadTimeUs) + " us>";
        });
    py::class_<an::DeadTimeFit>(m, "DeadTimeFit", "The counter's dead time against tube current.")
        .def_property_readonly(
            "dead_time", [](const an::DeadTimeFit& f) { return f.nonParalysable.deadTimeUs; },
            "µs, non-paralysable.")
        .def_property_readonly(
            "dead_time_uncertainty",
            [](const an::DeadTimeFit& f) { return f.nonParalysable.deadTimeUncertaintyUs; }, "µs.")
        .def_readonly("non_paralysable", &an::DeadTimeFit::nonParalysable, "m = aI / (1 + aI tau).")
        .def_readonly("paralysable", &an::DeadTimeFit::paralysable, "m = aI exp(-aI tau).")
        .def_property_readonly(
            "better_model",
            [](const an::DeadTimeFit& f) { return std::string(an::deadTimeModelName(f.better)); },
            "The model with the lower chi-square.")
        .def_readonly("below_linear", &an::DeadTimeFit::highestRowBelowLinearPercent,
                      "How far the highest row's rate falls below linear, %.")
        .def("__repr__", [](const an::DeadTimeFit& f) {
            return "<kavro.DeadTimeFit " + an::deadTimeText(f, '.') + ">";
        });
    m.def(
        "fit_dead_time",
        [](const std::vector<an::ScalarRow>& rows, std::optional<double> countTime) {
            return an::fitDeadTime(rows, seriesOptions(countTime));
        },
        py::arg("rows"), py::arg("count_time") = py::none(),
        "The counter's dead time from rows against tube current, non-paralysable\n"
        "(m = aI / (1 + aI tau)) and paralysable (m = aI exp(-aI tau)).");

    py::class_<an::DuaneHuntLimit>(m, "DuaneHuntLimit", "The continuum's limit of one scan.")
        .def_readonly("tube_voltage", &an::DuaneHuntLimit::tubeVoltageKv, "kV.")
        .def_readonly("lambda_min", &an::DuaneHuntLimit::lambdaMinPm, "pm.")
        .def_readonly("lambda_min_uncertainty", &an::DuaneHuntLimit::lambdaMinUncertaintyPm, "pm.")
        .def_readonly("onset_angle", &an::DuaneHuntLimit::onsetArmAngleDeg, "2-theta, degrees.")
        .def_readonly("expected_lambda_min", &an::DuaneHuntLimit::expectedLambdaMinPm,
                      "hc / (eU), pm.")
        .def("__repr__", [](const an::DuaneHuntLimit& l) {
            return "<kavro.DuaneHuntLimit " + an::duaneHuntLimitText(l, '.') + ">";
        });
    py::class_<an::DuaneHunt>(m, "DuaneHunt", "Planck's constant from the continuum's limits.")
        .def_readonly("limits", &an::DuaneHunt::limits, "Each scan's DuaneHuntLimit, in order.")
        .def_readonly("planck", &an::DuaneHunt::planckJs, "J s, or None with one voltage.")
        .def_readonly("planck_uncertainty", &an::DuaneHunt::planckUncertaintyJs, "J s, or None.")
        .def("__repr__", [](const an::DuaneHunt& d) {
            return "<kavro.DuaneHunt " +
                   (d.planckJs ? an::planckText(*d.planckJs, *d.planckUncertaintyJs, '.')
                               : std::to_string(d.limits.size()) + " limit(s), no h") +
                   ">";
        });
    m.def(
        "duane_hunt",
        [](const std::vector<std::pair<double, const trecdata*>>& scans,
           std::optional<std::string> crystal, std::optional<double> spacing) {
            an::Options options;
            options.spacingPm = spacingFrom(crystal, spacing);
            std::vector<an::Spectrum> spectra;
            for (const auto& [kv, scan] : scans) {
                if (!scan)
                    throw py::value_error("scans: a list of (kV, Scan) pairs");
                spectra.push_back(spectrumOf(*scan));
            }
            std::vector<an::DuaneHuntScan> given;
            for (std::size_t i = 0; i < spectra.size(); ++i)
                given.push_back({scans[i].first, &spectra[i]});
            py::gil_scoped_release nogil;
            return an::duaneHunt(given, options);
        },
        py::arg("scans"), py::arg("crystal") = py::none(), py::arg("spacing") = py::none(),
        "Each scan's continuum limit lambda_min at its tube voltage (kV), and Planck's\n"
        "constant from lambda_min = hc / (eU) across two voltages or more.");
}

} // namespace kavro::python
