// The evaluation of scans: peaks with their lines and spacings, and a filter's transmission,
// from the same code the evaluation window and kavro-cli analyse call.
#include "analysis/Evaluation.h"
#include "python/Bindings.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

namespace kavro::python {

namespace {

namespace an = kavro::analysis;

py::array_t<double> toArray(const std::vector<double>& values) {
    py::array_t<double> out(py::ssize_t(values.size()));
    std::copy(values.begin(), values.end(), out.mutable_data());
    return out;
}

an::Options optionsFrom(std::optional<std::string> crystal, std::optional<double> spacing,
                        std::optional<std::string> anode, std::optional<int> order) {
    an::Options options;
    if (crystal) {
        const an::Crystal* found = an::findCrystal(*crystal);
        if (!found) {
            std::string names;
            for (const auto& c : an::crystals())
                names += (names.empty() ? "" : ", ") + std::string(c.name);
            throw py::value_error("crystal " + *crystal + ": expected one of " + names);
        }
        options.spacingPm = found->spacingPm;
    }
    if (spacing) {
        if (!(*spacing > 0))
            throw py::value_error("spacing must be above 0 pm");
        options.spacingPm = *spacing;
    }
    if (anode) {
        if (an::linesOf(*anode).empty())
            throw py::value_error("anode " + *anode + ": no lines known for it");
        options.anode = *anode;
    }
    if (order) {
        if (*order < 0 || *order > 3)
            throw py::value_error("order must be 1, 2 or 3 (0: any)");
        options.order = *order;
    }
    return options;
}

an::Spectrum spectrumOf(const trecdata& record) {
    auto guard = record.lock();
    return an::spectrumOf(record);
}

} // namespace

void bindAnalysis(py::module_& m) {
    py::class_<an::Identification>(m, "Line", "A characteristic line a peak was identified as.")
        .def_readonly("anode", &an::Identification::anode, "The tube's anode element.")
        .def_readonly("line", &an::Identification::line, "\"Ka\", \"Kb1\", ... as tabulated.")
        .def_readonly("order", &an::Identification::order, "Diffraction order n.")
        .def_readonly("wavelength", &an::Identification::tabulatedPm, "Tabulated, pm.")
        .def("__str__", &an::Identification::label, "\"Cu Ka, n = 1\".");

    py::class_<an::Peak>(m, "Peak", "A peak of a scan, fitted above its background.")
        .def_readonly("centre", &an::Peak::centreDeg, "Arm angle 2-theta, degrees.")
        .def_readonly("centre_uncertainty", &an::Peak::centreUncertaintyDeg, "Degrees.")
        .def_readonly("fwhm", &an::Peak::fwhmDeg, "Full width at half maximum, degrees.")
        .def_readonly("height", &an::Peak::heightCps, "Above the background, counts/s.")
        .def_readonly("net_area", &an::Peak::netAreaCounts, "Above the background, counts.")
        .def_readonly("net_area_uncertainty", &an::Peak::netAreaUncertaintyCounts, "Counts.")
        .def_property_readonly(
            "profile", [](const an::Peak& p) { return std::string(an::profileName(p.profile)); },
            "The fitted profile's name.")
        .def_readonly("reduced_chi_square", &an::Peak::reducedChiSquare, "Of the fit.")
        .def_readonly("cut", &an::Peak::cut, "Stands at the scan's edge, fitted in part.")
        .def_readonly("line", &an::Peak::line, "The identified Line, or None.")
        .def_readonly("wavelength", &an::Peak::wavelengthPm, "pm, for the identified order.")
        .def_readonly("wavelength_uncertainty", &an::Peak::wavelengthUncertaintyPm, "pm.")
        .def_readonly("energy", &an::Peak::energyKeV, "keV.")
        .def_readonly("energy_uncertainty", &an::Peak::energyUncertaintyKeV, "keV.")
        .def_readonly("spacing", &an::Peak::spacingPm, "Plane spacing d in pm, or None.")
        .def_readonly("spacing_uncertainty", &an::Peak::spacingUncertaintyPm, "pm, or None.");

    py::class_<an::Edge>(m, "Edge", "An absorption edge in a transmission.")
        .def_readonly("angle", &an::Edge::armAngleDeg, "Arm angle 2-theta, degrees.")
        .def_readonly("wavelength", &an::Edge::wavelengthPm, "pm.")
        .def_readonly("energy", &an::Edge::energyKeV, "keV.")
        .def_property_readonly(
            "element",
            [](const an::Edge& e) -> std::optional<std::string> {
                if (!e.element)
                    return std::nullopt;
                return std::string(e.element->element);
            },
            "The element whose tabulated K edge lies nearest, or None.");

    py::class_<an::Transmission>(m, "Transmission", "A filter's transmission against angle.")
        .def_property_readonly(
            "angle", [](const an::Transmission& t) { return toArray(t.armAngleDeg); },
            "Arm angles where both scans have readings, degrees.")
        .def_property_readonly(
            "transmission", [](const an::Transmission& t) { return toArray(t.transmission); },
            "I(filtered) / I(open) at each angle.")
        .def_readonly("edge", &an::Transmission::edge, "The steepest rise of -ln T, or None.");

    m.def(
        "evaluate",
        [](const trecdata& scan, std::optional<std::string> crystal, std::optional<double> spacing,
           std::optional<std::string> anode, std::optional<int> order) {
            const an::Options options = optionsFrom(crystal, spacing, anode, order);
            const an::Spectrum spectrum = spectrumOf(scan);
            py::gil_scoped_release nogil;
            return an::evaluate(spectrum, options).peaks;
        },
        py::arg("scan"), py::arg("crystal") = py::none(), py::arg("spacing") = py::none(),
        py::arg("anode") = py::none(), py::arg("order") = py::none(),
        "Finds and fits the peaks of a scan and identifies their lines; returns the Peaks in\n"
        "increasing angle. crystal: \"NaCl\", \"LiF\", ... (default NaCl); spacing: the plane\n"
        "spacing in pm instead; anode: the tube's anode (default the scan's, else Cu);\n"
        "order: 1 to 3, or 0 or None for any.");
    m.def(
        "transmission",
        [](const trecdata& open, const trecdata& filtered, std::optional<std::string> crystal,
           std::optional<double> spacing, std::optional<std::string> anode,
           std::optional<int> order) {
            const an::Options options = optionsFrom(crystal, spacing, anode, order);
            const an::Spectrum a = spectrumOf(open), b = spectrumOf(filtered);
            py::gil_scoped_release nogil;
            return an::transmissionOf(a, b, options);
        },
        py::arg("open"), py::arg("filtered"), py::arg("crystal") = py::none(),
        py::arg("spacing") = py::none(), py::arg("anode") = py::none(),
        py::arg("order") = py::none(),
        "The transmission of a filter from a scan without it (open) and one with it\n"
        "(filtered), with the absorption edge found in it.");
}

} // namespace kavro::python
