#pragma once

#include "scan/trecdata.h"

#include <memory>
#include <pybind11/pybind11.h>
#include <string>

namespace kavro::python {

namespace py = pybind11;
using RecordPtr = std::shared_ptr<trecdata>;

// Each part of the module adds its functions and classes.
void bindErrors(py::module_& m);
void bindScan(py::module_& m);
void bindApparatus(py::module_& m);
void bindAnalysis(py::module_& m);
void bindExperiments(py::module_& m);

// The module's exceptions, made once per process.
enum class ErrorKind { Error, ScanFile, NoApparatus, LinkLost, ApparatusStopped, ScanFileNotFound };
[[noreturn]] void raise(ErrorKind kind, const std::string& message);

// Raises ValueError naming the first character a scan file's comment cannot hold.
void checkComment(const std::string& text);

// An independent copy of a record (the live one keeps changing), through the file's bytes.
RecordPtr copyRecord(const trecdata& record);

} // namespace kavro::python
