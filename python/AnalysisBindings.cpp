// The evaluation of scans: peaks with their lines and spacings, and a filter's transmission,
// from the same code the evaluation window and kavro-cli analyse call.
#include "analysis/Evaluation.h"
#include "analysis/Moseley.h"
#include "analysis/PeakTable.h"
#include "analysis/ScanSet.h"
#include "core/NumberText.h"
#include "python/AnalysisOptions.h"
#include "python/Bindings.h"

#include <limits>
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

namespace kavro::python {

namespace {

namespace an = kavro::analysis;

py::array_t<double> toArray(const std::vector<double>& values) {
    py::array_t<double> out(py::ssize_t(values.size()));
    std::copy(values.begin(), values.end(), out.mutable_data());
    out.attr("flags").attr("writeable") = false;
    return out;
}

std::string number(double v, int decimals) {
    return formatFixed(v, decimals, '.');
}

// A mapping Python cannot change: the tables are the program's, not the caller's.
py::object readOnly(const py::dict& d) {
    return py::module_::import("types").attr("MappingProxyType")(d);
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

// The counter's dead time in microseconds, as kavro-cli and the simulator take it.
void setDeadTime(an::Options& options, std::optional<double> deadTimeUs, const std::string& model) {
    if (deadTimeUs) {
        if (!(*deadTimeUs >= 0) || !std::isfinite(*deadTimeUs))
            throw py::value_error("dead_time must be 0 microseconds or more");
        options.deadTimeS = *deadTimeUs * 1e-6;
    }
    const auto named = an::deadTimeModelNamed(model);
    if (!named)
        throw py::value_error(
            "dead_time_model " + model + ": expected " +
            std::string(an::deadTimeModelName(an::DeadTimeModel::nonParalysable)) + " or " +
            std::string(an::deadTimeModelName(an::DeadTimeModel::paralysable)));
    options.deadTimeModel = *named;
}

int orderFrom(int order) {
    if (order < 1 || order > 3)
        throw py::value_error("order must be 1, 2 or 3");
    return order;
}

std::optional<double> fitValue(const an::Moseley& m, double an::MoseleyFit::*value) {
    return m.fit ? std::optional<double>((*m.fit).*value) : std::nullopt;
}

// f applied to a number, or to each element of an array (a new array of the same shape).
template <typename F> py::object elementwise(py::object x, F f) {
    auto in = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(x);
    if (!in)
        throw py::type_error("expected a number or an array of numbers");
    if (in.ndim() == 0)
        return py::float_(f(*in.data()));
    py::array_t<double> out(std::vector<py::ssize_t>(in.shape(), in.shape() + in.ndim()));
    std::transform(in.data(), in.data() + in.size(), out.mutable_data(), f);
    return std::move(out);
}

// The set's evaluation with what Python reads of it in its own words.
struct ScanSet {
    kavro::analysis::ScanSetEvaluation result;
    std::vector<std::string> warnings;
    std::vector<std::string> filters;
};

std::string plusMinus(double value, double uncertainty, int decimals) {
    return number(value, decimals) + " ± " + number(uncertainty, decimals);
}

} // namespace

an::Spectrum spectrumOf(const trecdata& record) {
    auto guard = record.lock();
    return an::spectrumOf(record);
}

double spacingFrom(std::optional<std::string> crystal, std::optional<double> spacing) {
    return optionsFrom(crystal, spacing, std::nullopt, std::nullopt).spacingPm;
}

void bindAnalysis(py::module_& m) {
    py::class_<an::Identification>(m, "Line", "A characteristic line a peak was identified as.")
        .def_readonly("anode", &an::Identification::anode, "The tube's anode element.")
        .def_readonly("line", &an::Identification::line, "\"Kα\", \"Kβ1\", ... as tabulated.")
        .def_readonly("order", &an::Identification::order, "Diffraction order n.")
        .def_readonly("wavelength", &an::Identification::tabulatedPm, "Tabulated, pm.")
        .def("__str__", &an::Identification::label, "\"Cu Kα, n = 1\".")
        .def("__repr__", [](const an::Identification& l) {
            return "<kavro.Line " + l.label() + ", " + number(l.tabulatedPm, 4) + " pm>";
        });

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
        .def_readonly("spacing_uncertainty", &an::Peak::spacingUncertaintyPm, "pm, or None.")
        .def("__repr__", [](const an::Peak& p) {
            return "<kavro.Peak " + plusMinus(p.centreDeg, p.centreUncertaintyDeg, 3) + " deg, " +
                   (p.line ? p.line->label() : std::string("unidentified")) + ">";
        });

    py::class_<an::OtherReading>(m, "OtherReading",
                                 "A second reading of a scan's peaks that their angles fit as well "
                                 "and nothing measured rules out.")
        .def_readonly("lines", &an::OtherReading::lines,
                      "The Line (or None) of each peak in this reading, in the peaks' order.")
        .def_readonly("spacing", &an::OtherReading::spacingPm, "Plane spacing d, pm.")
        .def_readonly("spacing_uncertainty", &an::OtherReading::spacingUncertaintyPm, "pm.")
        .def_readonly("zero", &an::OtherReading::armZeroDeg, "The arm's zero in 2-theta, degrees.")
        .def_readonly("zero_uncertainty", &an::OtherReading::armZeroUncertaintyDeg, "Degrees.")
        .def("__repr__", [](const an::OtherReading& r) {
            return "<kavro.OtherReading d = " + plusMinus(r.spacingPm, r.spacingUncertaintyPm, 2) +
                   " pm>";
        });

    py::class_<an::Evaluation>(m, "Evaluation",
                               "A scan's evaluation: its peaks (the Evaluation iterates and "
                               "indexes as their list), the spacing and the arm's zero fitted to "
                               "the identified ones, and what a reader must know of the figures.")
        .def_readonly("peaks", &an::Evaluation::peaks, "The Peaks in increasing angle.")
        .def_readonly("spacing", &an::Evaluation::meanSpacingPm,
                      "Plane spacing d in pm fitted to the identified peaks, or None.")
        .def_readonly("spacing_uncertainty", &an::Evaluation::meanSpacingUncertaintyPm,
                      "pm, including the arm's zero's part; or None.")
        .def_readonly("spacing_zero_part", &an::Evaluation::spacingZeroPartPm,
                      "pm: the share of the spacing's uncertainty the zero brings (fitted, or "
                      "assumed where one line alone gave d); or None.")
        .def_readonly("zero", &an::Evaluation::armZeroDeg,
                      "The arm's zero in 2-theta (it reads 2-theta + zero), degrees; None where "
                      "it was not fitted.")
        .def_readonly("zero_uncertainty", &an::Evaluation::armZeroUncertaintyDeg, "Or None.")
        .def_property_readonly(
            "covariance",
            [](const an::Evaluation& e) -> std::optional<py::array_t<double>> {
                if (!e.spacingZeroCovariance)
                    return std::nullopt;
                const double dd = std::pow(*e.meanSpacingUncertaintyPm, 2),
                             zz = std::pow(*e.armZeroUncertaintyDeg, 2);
                return toArray({dd, *e.spacingZeroCovariance, *e.spacingZeroCovariance, zz})
                    .reshape({2, 2});
            },
            "The covariance matrix of (spacing in pm, zero in degrees), or None where the zero "
            "was not fitted.")
        .def_readonly("other_reading", &an::Evaluation::otherReading,
                      "An OtherReading the angles fit as well, or None.")
        .def_readonly("largest_dead_time_correction", &an::Evaluation::largestDeadTimeCorrection,
                      "n / m - 1 at most where a dead time was given, else None.")
        .def_property_readonly(
            "dead_time_model",
            [](const an::Evaluation& e) -> std::optional<std::string> {
                if (!e.largestDeadTimeCorrection)
                    return std::nullopt;
                return std::string(an::deadTimeModelName(e.deadTimeModel));
            },
            "\"non-paralysable\" or \"paralysable\" where a dead time was corrected, else None.")
        .def_property_readonly(
            "notices", [](const an::Evaluation& e) { return an::evaluationNotes(e, '.'); },
            "What a reader must know of the figures, as kavro-cli prints it: the arm's zero, a "
            "zero assumed, a second reading, the dead-time correction.")
        .def("__len__", [](const an::Evaluation& e) { return e.peaks.size(); })
        .def(
            "__iter__",
            [](const an::Evaluation& e) {
                return py::make_iterator(e.peaks.begin(), e.peaks.end());
            },
            py::keep_alive<0, 1>())
        .def("__getitem__",
             [](const an::Evaluation& e, py::object index) {
                 return py::cast(e.peaks).attr("__getitem__")(index);
             })
        .def("__repr__", [](const an::Evaluation& e) {
            return "<kavro.Evaluation " + std::to_string(e.peaks.size()) +
                   (e.peaks.size() == 1 ? " peak" : " peaks") +
                   (e.meanSpacingPm
                        ? ", d = " + plusMinus(*e.meanSpacingPm, *e.meanSpacingUncertaintyPm, 2) +
                              " pm"
                        : std::string()) +
                   ">";
        });

    py::class_<an::Edge>(m, "Edge", "An absorption edge in a transmission.")
        .def_readonly("angle", &an::Edge::armAngleDeg, "Arm angle 2-theta, degrees.")
        .def_readonly("angle_uncertainty", &an::Edge::armAngleUncertaintyDeg, "Degrees.")
        .def_readonly("wavelength", &an::Edge::wavelengthPm, "pm.")
        .def_readonly("wavelength_uncertainty", &an::Edge::wavelengthUncertaintyPm, "pm.")
        .def_readonly("energy", &an::Edge::energyKeV, "keV.")
        .def_readonly("energy_uncertainty", &an::Edge::energyUncertaintyKeV, "keV.")
        .def_readonly("step", &an::Edge::stepHeight, "The rise of -ln T across the edge.")
        .def_property_readonly(
            "element",
            [](const an::Edge& e) -> std::optional<std::string> {
                if (!e.element)
                    return std::nullopt;
                return std::string(e.element->element);
            },
            "The element whose tabulated K edge lies nearest, or None.")
        .def("__repr__", [](const an::Edge& e) {
            return "<kavro.Edge " + plusMinus(e.energyKeV, e.energyUncertaintyKeV, 3) + " keV" +
                   (e.element ? ", " + std::string(e.element->element) + " K" : std::string()) +
                   ">";
        });

    py::class_<an::Transmission>(m, "Transmission", "A filter's transmission against angle.")
        .def_property_readonly(
            "angle", [](const an::Transmission& t) { return toArray(t.armAngleDeg); },
            "Arm angles where both scans have readings, degrees.")
        .def_property_readonly(
            "transmission", [](const an::Transmission& t) { return toArray(t.transmission); },
            "I(filtered) / I(open) at each angle.")
        .def_property_readonly(
            "transmission_uncertainty",
            [](const an::Transmission& t) { return toArray(t.transmissionUncertainty); },
            "Standard deviation of each transmission from both readings' counts.")
        .def_readonly("edge", &an::Transmission::edge,
                      "The absorption edge, fitted as a step on -ln T, or None.")
        .def_readonly("above_one", &an::Transmission::aboveOne,
                      "The filtered scan holds clearly more than the open one (swapped?).")
        .def("__repr__", [](const an::Transmission& t) {
            return "<kavro.Transmission at " + std::to_string(t.armAngleDeg.size()) + " angles, " +
                   (t.edge
                        ? "edge " + plusMinus(t.edge->energyKeV, t.edge->energyUncertaintyKeV, 3) +
                              " keV"
                        : std::string("no edge")) +
                   ">";
        });

    py::class_<an::MoseleyPoint>(m, "MoseleyPoint", "One filter's K edge in a Moseley fit.")
        .def_readonly("element", &an::MoseleyPoint::element, "The filter's element.")
        .def_readonly("z", &an::MoseleyPoint::z, "Its atomic number.")
        .def_readonly("energy", &an::MoseleyPoint::edgeKeV, "The fitted K edge, keV.")
        .def_readonly("energy_uncertainty", &an::MoseleyPoint::edgeUncertaintyKeV, "keV.")
        .def("__repr__", [](const an::MoseleyPoint& p) {
            return "<kavro.MoseleyPoint " + p.element + " (Z = " + std::to_string(p.z) + "), " +
                   plusMinus(p.edgeKeV, p.edgeUncertaintyKeV, 3) + " keV>";
        });

    py::class_<an::Moseley>(m, "Moseley",
                            "Moseley's law from K edges: sqrt(E) = a (Z - sigma); a^2 is the "
                            "Rydberg energy.")
        .def_property_readonly(
            "points",
            [](const an::Moseley& mo) {
                std::vector<std::optional<an::MoseleyPoint>> out;
                for (const auto& scan : mo.scans)
                    out.push_back(scan.point);
                return out;
            },
            "One MoseleyPoint per filtered scan, in the order given; None where no edge of a "
            "known element was found.")
        .def_property_readonly(
            "slope",
            [](const an::Moseley& mo) { return fitValue(mo, &an::MoseleyFit::slopeSqrtEv); },
            "a in sqrt(eV), or None without a fit.")
        .def_property_readonly(
            "slope_uncertainty",
            [](const an::Moseley& mo) {
                return fitValue(mo, &an::MoseleyFit::slopeUncertaintySqrtEv);
            },
            "sqrt(eV), or None.")
        .def_property_readonly(
            "screening",
            [](const an::Moseley& mo) { return fitValue(mo, &an::MoseleyFit::screening); },
            "sigma, or None.")
        .def_property_readonly(
            "screening_uncertainty",
            [](const an::Moseley& mo) {
                return fitValue(mo, &an::MoseleyFit::screeningUncertainty);
            },
            "Or None.")
        .def_property_readonly(
            "rydberg",
            [](const an::Moseley& mo) { return fitValue(mo, &an::MoseleyFit::rydbergEv); },
            "a^2 in eV (the Rydberg energy is 13.606 eV), or None.")
        .def_property_readonly(
            "rydberg_uncertainty",
            [](const an::Moseley& mo) {
                return fitValue(mo, &an::MoseleyFit::rydbergUncertaintyEv);
            },
            "eV, or None.")
        .def("__repr__", [](const an::Moseley& mo) {
            return "<kavro.Moseley " +
                   (mo.fit ? an::moseleyText(*mo.fit, '.') : std::string("without a fit")) + ">";
        });

    m.def(
        "evaluate",
        [](const trecdata& scan, std::optional<std::string> crystal, std::optional<double> spacing,
           std::optional<std::string> anode, std::optional<int> order, bool unknownCrystal,
           std::optional<double> deadTimeUs, const std::string& deadTimeModel) {
            an::Options options = optionsFrom(crystal, spacing, anode, order);
            options.unknownCrystal = unknownCrystal;
            setDeadTime(options, deadTimeUs, deadTimeModel);
            const an::Spectrum spectrum = spectrumOf(scan);
            py::gil_scoped_release nogil;
            return an::evaluate(spectrum, options);
        },
        py::arg("scan"), py::arg("crystal") = py::none(), py::arg("spacing") = py::none(),
        py::arg("anode") = py::none(), py::arg("order") = py::none(),
        py::arg("unknown_crystal") = false, py::arg("dead_time") = py::none(),
        py::arg("dead_time_model") =
            std::string(an::deadTimeModelName(an::DeadTimeModel::nonParalysable)),
        "Finds and fits the peaks of a scan, identifies their lines and fits the spacing and the\n"
        "arm's zero to them, as kavro-cli analyse does; returns an Evaluation (iterating it\n"
        "gives the Peaks in increasing angle). crystal: \"NaCl\", \"LiF\", ... (default NaCl);\n"
        "spacing: the plane spacing in pm instead; anode: the tube's anode (default the scan's,\n"
        "else Cu); order: 1 to 3, or 0 or None for any; unknown_crystal: measure d from the\n"
        "lines' pattern alone; dead_time: the counter's, in microseconds; dead_time_model:\n"
        "\"non-paralysable\" (n = m / (1 - m tau), the default) or \"paralysable\"\n"
        "(m = n exp(-n tau)).");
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
        "(filtered), each reading with its uncertainty, and the absorption edge fitted in it.");
    m.def(
        "transmission_at",
        [](const trecdata& open, const trecdata& filtered,
           const an::Peak& peak) -> std::optional<std::pair<double, double>> {
            const an::Spectrum a = spectrumOf(open), b = spectrumOf(filtered);
            const auto ratio = an::transmissionOfPeak(a, b, peak);
            if (!ratio)
                return std::nullopt;
            return std::pair{ratio->value, ratio->uncertainty};
        },
        py::arg("open"), py::arg("filtered"), py::arg("peak"),
        "The transmission at a peak of the open scan from the net peak areas of both scans,\n"
        "as (value, uncertainty); None without readings beside the peak for its background.");
    m.def(
        "moseley",
        [](const trecdata& open, const std::vector<const trecdata*>& filtered,
           std::optional<std::string> crystal, std::optional<double> spacing,
           std::optional<int> order) {
            const an::Options options = optionsFrom(crystal, spacing, std::nullopt, order);
            const an::Spectrum openSpectrum = spectrumOf(open);
            std::vector<an::Spectrum> spectra;
            std::vector<std::string> names;
            for (const trecdata* f : filtered) {
                if (!f)
                    throw py::value_error("filtered: a list of Scans");
                spectra.push_back(spectrumOf(*f));
                names.push_back(f->fileName);
            }
            py::gil_scoped_release nogil;
            return an::moseleyOf(openSpectrum, spectra, names, options);
        },
        py::arg("open"), py::arg("filtered"), py::arg("crystal") = py::none(),
        py::arg("spacing") = py::none(), py::arg("order") = py::none(),
        "Moseley's law from absorption edges: each filtered scan's K edge against the one\n"
        "open scan, its element from the filter the scan records (else the nearest\n"
        "tabulated edge), and the straight line sqrt(E) = a (Z - sigma) through them.");

    py::class_<ScanSet>(m, "ScanSet",
                        "The whole evaluation of a set of scans, as the evaluation window and "
                        "kavro-cli analyse make it.")
        .def_property_readonly(
            "peaks",
            [](const ScanSet& s) {
                std::vector<std::vector<an::Peak>> out;
                for (const an::Evaluation& evaluation : s.result.evaluations)
                    out.push_back(evaluation.peaks);
                return out;
            },
            "Each scan's Peaks, in the order the scans were given.")
        .def_readonly("filters", &ScanSet::filters,
                      "The filter each scan records (\"Ni\"), \"\" for none.")
        .def_property_readonly(
            "open",
            [](const ScanSet& s) -> std::optional<std::size_t> {
                return s.result.pair ? std::optional(s.result.pair->open) : std::nullopt;
            },
            "Index of the scan taken without filter (the first recording none), or None.")
        .def_property_readonly(
            "filtered",
            [](const ScanSet& s) -> std::optional<std::size_t> {
                return s.result.pair ? std::optional(s.result.pair->filtered) : std::nullopt;
            },
            "Index of the scan taken with filter (the first recording one), or None.")
        .def_property_readonly(
            "transmission", [](const ScanSet& s) { return s.result.transmission; },
            "The pair's Transmission with its edge, or None.")
        .def_property_readonly(
            "moseley", [](const ScanSet& s) { return s.result.moseley; },
            "Moseley's law from every filtered scan (a file given twice counts once), or None "
            "below two of them.")
        .def_readonly("warnings", &ScanSet::warnings,
                      "What the scans' filters say against the pair taken.")
        .def("__repr__", [](const ScanSet& s) {
            const auto& pair = s.result.pair;
            return "<kavro.ScanSet of " + std::to_string(s.filters.size()) + " scans" +
                   (pair ? ", open " + std::to_string(pair->open) + ", filtered " +
                               std::to_string(pair->filtered)
                         : std::string(", no pair")) +
                   ">";
        });

    m.def(
        "evaluate_scans",
        [](const std::vector<const trecdata*>& scans, std::optional<std::string> crystal,
           std::optional<double> spacing, std::optional<std::string> anode,
           std::optional<int> order) {
            an::ScanSetRequest request;
            request.options = optionsFrom(crystal, spacing, anode, order);
            std::vector<an::NamedScan> named;
            for (const trecdata* scan : scans) {
                if (!scan)
                    throw py::value_error("scans: a list of Scans");
                named.push_back({scan->fileName, spectrumOf(*scan)});
            }
            ScanSet out;
            {
                py::gil_scoped_release nogil;
                out.result = an::evaluateScans(named, request);
            }
            for (const an::PairWarning& w : out.result.warnings)
                out.warnings.push_back(an::warningText(w, named));
            for (std::size_t i = 0; i < named.size(); ++i) {
                out.filters.push_back(named[i].spectrum.filter);
                if (!out.result.refusals[i].empty())
                    throw py::value_error(named[i].name + ": " + out.result.refusals[i]);
            }
            return out;
        },
        py::arg("scans"), py::arg("crystal") = py::none(), py::arg("spacing") = py::none(),
        py::arg("anode") = py::none(), py::arg("order") = py::none(),
        "Evaluates a set of scans as the evaluation window and kavro-cli analyse do: each\n"
        "scan's peaks, the pair by the one rule (the scan recording no filter is the open\n"
        "one), its transmission and edge, and Moseley's law from every filtered scan counted\n"
        "once.");

    // The tables the evaluation uses, and the conversions between angle, wavelength and energy.
    py::dict crystals, lines, edges;
    for (const an::Crystal& c : an::crystals())
        crystals[py::str(std::string(c.name))] = c.spacingPm;
    for (std::string_view anode : an::anodes()) {
        py::dict ofAnode;
        for (const an::CharacteristicLine& line : an::linesOf(anode))
            ofAnode[py::str(std::string(line.name))] = line.wavelengthPm;
        lines[py::str(std::string(anode))] = readOnly(ofAnode);
    }
    for (const an::KEdge& e : an::kEdges())
        edges[py::str(std::string(e.element))] = e.energyKeV;
    m.attr("crystals") = readOnly(crystals);
    m.attr("lines") = readOnly(lines);
    m.attr("k_edges") = readOnly(edges);
    const char* scaleDoc = "crystal: \"NaCl\", \"LiF\", ... (default NaCl), or spacing: the plane "
                           "spacing d in pm; order: 1 to 3. Takes a number or a numpy array.";
    m.def(
        "wavelength",
        [](py::object angle, std::optional<std::string> crystal, std::optional<double> spacing,
           int order) {
            const double d = spacingFrom(crystal, spacing);
            const int n = orderFrom(order);
            return elementwise(angle, [&](double x) { return an::wavelengthPm(x, d, n); });
        },
        py::arg("angle"), py::arg("crystal") = py::none(), py::arg("spacing") = py::none(),
        py::arg("order") = 1,
        (std::string("Bragg's law: the wavelength in pm reflected at the arm angle 2-theta in "
                     "degrees.\n") +
         scaleDoc)
            .c_str());
    m.def(
        "arm_angle",
        [](py::object wavelength, std::optional<std::string> crystal, std::optional<double> spacing,
           int order) {
            const double d = spacingFrom(crystal, spacing);
            const int n = orderFrom(order);
            return elementwise(wavelength, [&](double pm) {
                return an::armAngleOfWavelengthDeg(pm, d, n).value_or(
                    std::numeric_limits<double>::quiet_NaN());
            });
        },
        py::arg("wavelength"), py::arg("crystal") = py::none(), py::arg("spacing") = py::none(),
        py::arg("order") = 1,
        (std::string("Bragg's law backwards: the arm angle 2-theta in degrees that reflects the "
                     "wavelength (pm); NaN where none does.\n") +
         scaleDoc)
            .c_str());
    m.def(
        "energy", [](py::object wavelength) { return elementwise(wavelength, an::energyKeV); },
        py::arg("wavelength"), "The photon energy in keV of a wavelength in pm (E = hc / λ).");
    m.def(
        "wavelength_of_energy",
        [](py::object energy) { return elementwise(energy, an::wavelengthOfEnergyPm); },
        py::arg("energy"), "The wavelength in pm of a photon energy in keV (λ = hc / E).");
}

} // namespace kavro::python
