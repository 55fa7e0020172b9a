#include "python/Bindings.h"

#include <array>

namespace kavro::python {

namespace {
struct ErrorType {
    const char* name;
    ErrorKind base;
    PyObject* builtinBase; // besides `base`, where callers catch it as Python's own; or none
    const char* doc;
};
// Each base stands before the types made from it.
const std::array<ErrorType, 6> errorTypes{{
    {"Error", ErrorKind::Error, nullptr, "Base class of kavro's own errors."},
    {"ScanFileError", ErrorKind::Error, PyExc_OSError,
     "A scan file could not be read (not a scan file, damaged, unreadable) or written; also an "
     "OSError."},
    {"NoApparatusError", ErrorKind::Error, nullptr,
     "No apparatus answered within the timeout; the message says why when the link knows "
     "(no converter, permission denied, ...) and what to do."},
    {"LinkLostError", ErrorKind::Error, nullptr,
     "The link to the apparatus was lost during a measurement."},
    {"ApparatusStoppedError", ErrorKind::Error, nullptr,
     "The apparatus ended the measurement itself: it stopped the scan or reported the count "
     "as failed."},
    {"ScanFileNotFoundError", ErrorKind::ScanFile, PyExc_FileNotFoundError,
     "The scan file does not exist: a ScanFileError and a FileNotFoundError."},
}};

// Made once per process; a second import of the module shares them, so an exception
// raised through one copy is caught by the other's class.
std::array<PyObject*, errorTypes.size()> errorObjects{};

PyObject* makeType(std::size_t i) {
    const ErrorType& type = errorTypes[i];
    const std::string qualified = std::string("kavro.") + type.name;
    if (i == 0)
        return PyErr_NewExceptionWithDoc(qualified.c_str(), type.doc, PyExc_Exception, nullptr);
    PyObject* base = errorObjects[std::size_t(type.base)];
    py::object bases = type.builtinBase
                           ? py::make_tuple(py::handle(base), py::handle(type.builtinBase))
                           : py::make_tuple(py::handle(base));
    return PyErr_NewExceptionWithDoc(qualified.c_str(), type.doc, bases.ptr(), nullptr);
}
} // namespace

void bindErrors(py::module_& m) {
    for (std::size_t i = 0; i < errorTypes.size(); ++i) {
        if (!errorObjects[i]) {
            errorObjects[i] = makeType(i);
            if (!errorObjects[i])
                throw py::error_already_set();
        }
        m.attr(errorTypes[i].name) = py::reinterpret_borrow<py::object>(errorObjects[i]);
    }
}

void raise(ErrorKind kind, const std::string& message) {
    PyErr_SetString(errorObjects[std::size_t(kind)], message.c_str());
    throw py::error_already_set();
}

} // namespace kavro::python
