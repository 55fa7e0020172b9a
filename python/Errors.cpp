#include "python/Bindings.h"

#include <array>

namespace kavro::python {

namespace {
struct ErrorType {
    const char* name;
    ErrorKind base;
    const char* doc;
};
constexpr std::array<ErrorType, 5> errorTypes{{
    {"Error", ErrorKind::Error, "Base class of kavro's own errors."},
    {"ScanFileError", ErrorKind::Error,
     "A scan file could not be read (not a scan file, damaged, missing) or written."},
    {"NoApparatusError", ErrorKind::Error,
     "No apparatus answered within the timeout; the message says why when the link knows "
     "(no converter, permission denied, ...) and what to do."},
    {"LinkLostError", ErrorKind::Error, "The link to the apparatus was lost during a measurement."},
    {"ApparatusStoppedError", ErrorKind::Error,
     "The apparatus ended the measurement itself: it stopped the scan or reported the count "
     "as failed."},
}};

// Made once per process; a second import of the module shares them, so an exception
// raised through one copy is caught by the other's class.
std::array<PyObject*, errorTypes.size()> errorObjects{};
} // namespace

void bindErrors(py::module_& m) {
    for (std::size_t i = 0; i < errorTypes.size(); ++i) {
        const ErrorType& type = errorTypes[i];
        if (!errorObjects[i]) {
            PyObject* base = i == 0 ? PyExc_Exception : errorObjects[std::size_t(type.base)];
            const std::string qualified = std::string("kavro.") + type.name;
            errorObjects[i] = PyErr_NewExceptionWithDoc(qualified.c_str(), type.doc, base, nullptr);
            if (!errorObjects[i])
                throw py::error_already_set();
        }
        m.attr(type.name) = py::reinterpret_borrow<py::object>(errorObjects[i]);
    }
}

void raise(ErrorKind kind, const std::string& message) {
    PyErr_SetString(errorObjects[std::size_t(kind)], message.c_str());
    throw py::error_already_set();
}

} // namespace kavro::python
