#include "python/Bindings.h"

namespace {

PyObject* firstModule = nullptr;

constexpr const char* moduleDoc = R"(kavro: scan files and the X-ray apparatus from Python.

Read a scan file into numpy arrays:

    scan = kavro.read_scan("nacl.rtg")
    scan.angle, scan.rate, scan.counts, scan.dwell, scan.comment ...

Run a scan or a scalar measurement through the control thread kavro uses:

    with kavro.Apparatus(simulate=True) as xray:
        scan = xray.scan(30, 34, step=0.1, dwell=0.5)
        scan.save("nacl.rtg")

Evaluate them with the figures kavro's evaluation window shows:

    peaks = kavro.evaluate(scan, crystal="NaCl")
    t = kavro.transmission(open_scan, filtered_scan)     # t.edge: the K edge, fitted
    law = kavro.moseley(open_scan, [fe, ni, cu, zn])     # sqrt(E) = a (Z - sigma)

The tables behind it, read-only: crystals (plane spacing d in pm by crystal), lines
(wavelength in pm by anode and line, "Kα", "Kβ1", ...), k_edges (K edge in keV by element);
Bragg conversions: wavelength(), arm_angle(), energy(), wavelength_of_energy().

Files written here read back the same in kavro and kavro-cli.)";

void initModule(kavro::python::py::module_& m) {
    m.doc() = moduleDoc;
    m.attr("__version__") = KAVRO_VERSION;
    kavro::python::bindErrors(m);
    kavro::python::bindScan(m);
    kavro::python::bindApparatus(m);
#ifdef KAVRO_PYTHON_ANALYSIS
    kavro::python::bindAnalysis(m);
    kavro::python::bindExperiments(m);
#endif
}

} // namespace

// PYBIND11_MODULE, made to load twice in one process (importlib under another name): a
// second load gets a module of its own holding the first one's classes and functions, as
// pybind11 registers each C++ type once per process. Each load has its own definition,
// which the interpreter keeps for as long as it runs.
PYBIND11_PLUGIN_IMPL(kavro) {
    PYBIND11_CHECK_PYTHON_VERSION
    PYBIND11_ENSURE_INTERNALS_READY
    namespace py = kavro::python::py;
    auto m = py::module_::create_extension_module("kavro", nullptr, new py::module_::module_def);
    try {
        if (firstModule) {
            m.doc() = moduleDoc;
            for (auto [name, value] :
                 py::reinterpret_borrow<py::dict>(PyModule_GetDict(firstModule)))
                if (!py::str(name).cast<std::string>().starts_with("__"))
                    m.attr(name) = value;
        } else {
            initModule(m);
            firstModule = Py_NewRef(m.ptr());
        }
        return m.ptr();
    }
    PYBIND11_CATCH_INIT_EXCEPTIONS
}
