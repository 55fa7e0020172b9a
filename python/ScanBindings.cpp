// Scan files as numpy arrays: the record, file and export code of the programs, converted.
#include "core/Elements.h"
#include "core/NumberText.h"
#include "core/Real6.h"
#include "python/Bindings.h"
#include "scan/ScanExport.h"
#include "scan/ScanFile.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <pybind11/numpy.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

namespace kavro::python {

namespace {

std::int32_t lastIndex(const trecdata& r) {
    return std::clamp<std::int64_t>(std::int64_t(r.endPos) - r.startPos, -1, sampleCount - 1);
}

// The positions on the record's step, as the export takes them.
template <typename F> py::array_t<double> perStepPosition(const trecdata& r, F value) {
    std::vector<double> values;
    values.reserve(sampleCount);
    for (std::int32_t i = 0; i <= lastIndex(r); ++i)
        if (const std::int32_t p = r.positionOf(i); p % r.angularStep == 0)
            values.push_back(value(p));
    py::array_t<double> out(py::ssize_t(values.size()));
    std::copy(values.begin(), values.end(), out.mutable_data());
    return out;
}

// Masked where nothing was measured (NaN underneath), so rate.max() and matplotlib skip
// those positions.
py::object maskedUnmeasured(py::array_t<double> values) {
    return py::module_::import("numpy.ma").attr("masked_invalid")(values);
}

double rateAt(const trecdata& r, std::int32_t p) {
    return r.isMeasured(p) ? r.averageAt(p) : std::numeric_limits<double>::quiet_NaN();
}

double dwellSeconds(const trecdata& r) {
    return r.dwellTime / 10.0;
}

// Each file error names the file already, a wrong format does not.
std::string readErrorText(const std::string& path, const std::string& error) {
    return error == wrongFileFormat ? path + ": " + error : error;
}

template <std::size_t N>
std::string nameAt(const std::array<std::string_view, N>& names, std::uint8_t index) {
    return index < N ? std::string(names[index]) : std::to_string(index);
}

void check(const FileOutcome& outcome) {
    if (!outcome)
        raise(ErrorKind::ScanFile, outcome.error);
}

} // namespace

RecordPtr copyRecord(const trecdata& record) {
    ScanReadResult copy = parseScanFile(encodeScanFile(record));
    copy.record->fileName = record.fileName;
    copy.record->modified = record.modified;
    return std::move(copy.record);
}

void bindScan(py::module_& m) {
    py::class_<trecdata, RecordPtr> scan(
        m, "Scan", R"(One angle scan: counting rate against arm angle, and its conditions.

The arrays hold one value per position on the scan's angular step (every 0.1 degree for
a scan at 0.1 degree) across the whole arm range the record covers:

    angle   arm angle 2-theta in degrees
    rate    counting rate in counts per second
    counts  counts per step (rate * dwell)

rate and counts are numpy masked arrays, masked (NaN underneath) where nothing was
measured: rate.max() and matplotlib skip those positions, np.asarray(rate) has NaN there.

Read one with kavro.read_scan(path); Apparatus.scan() returns one.)");
    scan.def_property_readonly(
            "angle",
            [](const trecdata& r) {
                return perStepPosition(r, [](std::int32_t p) { return p / 20.0; });
            },
            "Arm angle 2-theta of each position on the step, degrees (numpy array).")
        .def_property_readonly(
            "rate",
            [](const trecdata& r) {
                return maskedUnmeasured(
                    perStepPosition(r, [&](std::int32_t p) { return rateAt(r, p); }));
            },
            "Counting rate at each angle, counts per second: a masked array, masked (NaN\n"
            "underneath) where nothing was measured.")
        .def_property_readonly(
            "counts",
            [](const trecdata& r) {
                return maskedUnmeasured(perStepPosition(
                    r, [&](std::int32_t p) { return rateAt(r, p) * dwellSeconds(r); }));
            },
            "Counts per step at each angle (rate times dwell), masked like rate.")
        .def_property_readonly("dwell", &dwellSeconds, "Dwell time per step, seconds.")
        .def_property_readonly(
            "step", [](const trecdata& r) { return r.angularStep / 20.0; },
            "Angular resolution, degrees: 0.05, 0.1, 0.2 or 0.5.")
        .def_property_readonly(
            "start", [](const trecdata& r) { return r.startPos / 20.0; },
            "Lowest arm angle the record covers, degrees.")
        .def_property_readonly(
            "end", [](const trecdata& r) { return r.endPos / 20.0; },
            "Highest arm angle the record covers, degrees.")
        .def_property_readonly(
            "regions",
            [](const trecdata& r) {
                std::vector<std::pair<double, double>> out;
                for (int i = 0; i < r.roiCount; ++i)
                    out.emplace_back(r.rois[i].start / 20.0, r.rois[i].end / 20.0);
                return out;
            },
            "Regions of interest as (start, end) in degrees; empty when the whole range was "
            "scanned.")
        .def_property_readonly(
            "detector_voltage", [](const trecdata& r) { return fromReal6(r.detectorVoltage); },
            "Detector high voltage, volts.")
        .def_property_readonly(
            "tube_current", [](const trecdata& r) { return fromReal6(r.tubeCurrent); },
            "X-ray tube current, microamperes.")
        .def_property_readonly(
            "radiator", [](const trecdata& r) { return nameAt(radiatorNames, r.radiator); },
            "Rotary radiator: \"N/A\", \"V\", \"Cr\", ... \"Zn\".")
        .def_property_readonly(
            "filter", [](const trecdata& r) { return nameAt(filterNames, r.filter); },
            "Filter: \"none\", \"V\", \"Cr\", ... \"Zn\".")
        .def_property_readonly(
            "detector_position",
            [](const trecdata& r) { return firstDetectorPos + int(r.detectorPos); },
            "Detector position on the bench, 13 to 30 (\"E. S. 13\" ...).")
        .def_property_readonly(
            "filter_thickness", [](const trecdata& r) { return fromReal6(r.filterThickness); },
            "Filter thickness, millimetres.")
        .def_property_readonly(
            "angle_offset", [](const trecdata& r) { return r.angleOffset / 20.0; },
            "The apparatus's angle offset when the scan was made, degrees.")
        .def_property_readonly(
            "offset_enabled", [](const trecdata& r) { return r.offsetEnabled; },
            "Whether the angle offset was in use.")
        .def_property_readonly(
            "file_name", [](const trecdata& r) { return r.fileName; },
            "The file the scan was last read from or saved to; empty if none.")
        .def_property(
            "comment", [](const trecdata& r) { return r.comment; },
            [](trecdata& r, std::string text) { r.setComment(std::move(text)); },
            "The scan's comment (text; kept in the file in the Windows-1252 code page).")
        .def(
            "save",
            [](trecdata& r, const std::filesystem::path& path) {
                check(writeScanFile(r, path.string()));
            },
            py::arg("path"),
            "Writes the scan file (.rtg) that kavro and kavro-cli read. The previous file\n"
            "survives a failed write. Raises ScanFileError.")
        .def(
            "export_text",
            [](const trecdata& r, const std::filesystem::path& path, char decimalSeparator) {
                check(exportToText(r, path.string(), decimalSeparator));
            },
            py::arg("path"), py::arg("decimal_separator") = '.',
            "Writes the measured positions on the step as tab-separated angle and rate, as\n"
            "kavro's text export does. Raises ScanFileError.")
        .def(
            "export_xlsx",
            [](const trecdata& r, const std::filesystem::path& path) {
                check(exportToExcel(r, path.string()));
            },
            py::arg("path"),
            "Writes the measured positions on the step into an .xlsx workbook, as kavro's\n"
            "spreadsheet export does. Raises ScanFileError.")
        .def("__repr__", [](const trecdata& r) {
            const auto rows = exportedRows(r).size();
            return "<kavro.Scan " + formatFixed(r.startPos / 20.0, 2, '.') + " to " +
                   formatFixed(r.endPos / 20.0, 2, '.') + " deg, " + std::to_string(rows) +
                   " readings" + (r.fileName.empty() ? "" : ", " + r.fileName) + ">";
        });

    m.def(
        "read_scan",
        [](const std::filesystem::path& path) -> RecordPtr {
            ScanReadResult result = readScanFile(path.string());
            if (!result.record)
                raise(ErrorKind::ScanFile, readErrorText(path.string(), result.error));
            return std::move(result.record);
        },
        py::arg("path"),
        "Reads a scan file (.rtg) into a Scan. Raises ScanFileError for a file that is\n"
        "missing, unreadable or not a whole scan file (\"Wrong file format\").");
}

} // namespace kavro::python
