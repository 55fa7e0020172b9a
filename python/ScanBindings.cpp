// Scan files as numpy arrays: the record, file and export code of the programs, converted.
#include "core/Codepage.h"
#include "core/Elements.h"
#include "core/NumberText.h"
#include "core/Real6.h"
#include "python/Bindings.h"
#include "scan/ScanExport.h"
#include "scan/ScanFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <pybind11/numpy.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

namespace kavro::python {

namespace {

// The positions on the record's step from the first measured one to the last; empty when
// nothing was measured.
std::vector<std::int32_t> measuredSpan(const trecdata& r) {
    const std::int32_t step = r.angularStep > 0 ? r.angularStep : 1;
    const std::int32_t last =
        std::clamp<std::int64_t>(std::int64_t(r.endPos) - r.startPos, -1, sampleCount - 1);
    std::vector<std::int32_t> onStep;
    for (std::int32_t i = 0; i <= last; ++i)
        if (const std::int32_t p = r.positionOf(i); p % step == 0)
            onStep.push_back(p);
    const auto first = std::ranges::find_if(onStep, [&](auto p) { return r.isMeasured(p); });
    const auto end = std::ranges::find_if(onStep.rbegin(), onStep.rend(), [&](auto p) {
                         return r.isMeasured(p);
                     }).base();
    return first < end ? std::vector<std::int32_t>(first, end) : std::vector<std::int32_t>{};
}

// A numpy array the caller cannot change: it is a view of the scan, not a place to keep
// results in.
template <typename T, typename F> py::array_t<T> readOnlyArray(const trecdata& r, F value) {
    const std::vector<std::int32_t> positions = measuredSpan(r);
    py::array_t<T> out(py::ssize_t(positions.size()));
    std::ranges::transform(positions, out.mutable_data(), value);
    out.attr("flags").attr("writeable") = false;
    return out;
}

// Masked where nothing was measured between regions, so rate.max() and matplotlib skip
// those positions.
template <typename T> py::object maskedUnmeasured(const trecdata& r, py::array_t<T> values) {
    py::array_t<bool> mask =
        readOnlyArray<bool>(r, [&](std::int32_t p) { return !r.isMeasured(p); });
    py::object masked =
        py::module_::import("numpy.ma")
            .attr("MaskedArray")(values, py::arg("mask") = mask, py::arg("copy") = false);
    // The mask too: a masked array's values can be reached through it.
    masked.attr("harden_mask")();
    return masked;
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

void checkComment(const std::string& text) {
    const auto c = firstOutsideCp1252(text);
    if (!c)
        return;
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", unsigned(*c));
    std::string character;
    if (*c != U'\uFFFD')
        character = py::str(py::reinterpret_steal<py::object>(PyUnicode_FromOrdinal(int(*c))))
                        .cast<std::string>() +
                    " ";
    throw py::value_error("comment: the character " + character + "(" + code +
                          ") cannot be kept in a scan file, whose comments are Windows-1252 "
                          "text");
}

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
a scan at 0.1 degree) from the first measured position (start) to the last (end):

    angle   arm angle 2-theta in degrees
    rate    counting rate in counts per second
    counts  counts per step (rate * dwell), whole numbers

They are read-only views of the scan. rate and counts are numpy masked arrays, masked
where nothing was measured (between regions): rate.max() and matplotlib skip those
positions, np.asarray(rate) has NaN there.

Read one with kavro.read_scan(path); Apparatus.scan() returns one.)");
    scan.def_property_readonly(
            "angle",
            [](const trecdata& r) {
                return readOnlyArray<double>(r, [](std::int32_t p) { return p / 20.0; });
            },
            "Arm angle 2-theta of each position on the step, degrees (numpy array).")
        .def_property_readonly(
            "rate",
            [](const trecdata& r) {
                return maskedUnmeasured(
                    r, readOnlyArray<double>(r, [&](std::int32_t p) { return rateAt(r, p); }));
            },
            "Counting rate at each angle, counts per second: a masked array, masked (NaN\n"
            "underneath) between regions, where nothing was measured.")
        .def_property_readonly(
            "counts",
            [](const trecdata& r) {
                return maskedUnmeasured(
                    r, readOnlyArray<std::int64_t>(r, [&](std::int32_t p) -> std::int64_t {
                        return r.isMeasured(p) ? std::llround(rateAt(r, p) * dwellSeconds(r)) : 0;
                    }));
            },
            "Counts per step at each angle (rate times dwell, whole numbers), masked like\n"
            "rate (0 underneath).")
        .def_property_readonly("dwell", &dwellSeconds, "Dwell time per step, seconds.")
        .def_property_readonly(
            "step", [](const trecdata& r) { return r.angularStep / 20.0; },
            "Angular resolution, degrees: 0.05, 0.1, 0.2 or 0.5.")
        .def_property_readonly(
            "start",
            [](const trecdata& r) -> std::optional<double> {
                const auto span = measuredSpan(r);
                return span.empty() ? std::nullopt : std::optional(span.front() / 20.0);
            },
            "Arm angle of the first measured position, degrees; None before any reading.")
        .def_property_readonly(
            "end",
            [](const trecdata& r) -> std::optional<double> {
                const auto span = measuredSpan(r);
                return span.empty() ? std::nullopt : std::optional(span.back() / 20.0);
            },
            "Arm angle of the last measured position, degrees; None before any reading.")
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
            [](trecdata& r, std::string text) {
                checkComment(text);
                r.setComment(std::move(text));
            },
            "The scan's comment (text; kept in the file in the Windows-1252 code page).")
        .def(
            "save",
            [](trecdata& r, const std::filesystem::path& path) {
                // Named after the file only once it holds the scan.
                check(writeRecordFile(r, path.string()));
                r.fileName = path.string();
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
        .def(
            "to_dataframe",
            [](py::object self) {
                py::module_ pandas;
                try {
                    pandas = py::module_::import("pandas");
                } catch (py::error_already_set&) {
                    throw py::import_error("to_dataframe needs pandas (Debian: python3-pandas)");
                }
                py::dict columns;
                for (const char* name : {"angle", "rate", "counts"})
                    columns[name] = self.attr(name);
                return pandas.attr("DataFrame")(columns);
            },
            "The readings as a pandas DataFrame with the columns angle, rate and counts (NaN\n"
            "where nothing was measured). Needs pandas.")
        .def("__repr__", [](const trecdata& r) {
            const auto rows = exportedRows(r).size();
            const auto span = measuredSpan(r);
            const std::string where = span.empty()
                                          ? "no readings"
                                          : formatFixed(span.front() / 20.0, 2, '.') + " to " +
                                                formatFixed(span.back() / 20.0, 2, '.') + " deg, " +
                                                std::to_string(rows) + " readings";
            return "<kavro.Scan " + where + (r.fileName.empty() ? "" : ", " + r.fileName) + ">";
        });

    m.def(
        "read_scan",
        [](const std::filesystem::path& path) -> RecordPtr {
            ScanReadResult result = readScanFile(path.string());
            if (!result.record) {
                std::error_code ignored;
                raise(std::filesystem::exists(path, ignored) ? ErrorKind::ScanFile
                                                             : ErrorKind::ScanFileNotFound,
                      readErrorText(path.string(), result.error));
            }
            return std::move(result.record);
        },
        py::arg("path"),
        "Reads a scan file (.rtg) into a Scan. Raises ScanFileError (an OSError) for a file\n"
        "that is unreadable or not a whole scan file (\"Wrong file format\"), and\n"
        "ScanFileNotFoundError (also a FileNotFoundError) for a missing one.");
}

} // namespace kavro::python
