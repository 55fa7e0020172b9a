// Writes the Moseley's-law workbook that kavro fills from its scalar table: per filter, the
// radiators V to Zn with their K-alpha energy, the measured rate (the only cells kavro
// writes) and the transmission through the filter, with a chart per filter; and a sheet of
// Moseley's law from the tabulated energies.
#include "core/Elements.h"
#include "scalar/LawTemplate.h"
#include "scalar/WorkbookPackage.h"

#include <cstdio>
#include <string>
#include <xlsxwriter.h>

using namespace kavro;

namespace {

constexpr const char* measurementsSheet = "Measurements";
constexpr lxw_col_t radiatorCol = 0, zCol = 1, energyCol = 2, rateCol = templateRateColumn - 1,
                    transmissionCol = 4, edgeSideCol = 5;
constexpr lxw_row_t firstRadiator = 1; // radiatorNames index of V
constexpr std::size_t radiatorCount = elementLines.size();

struct Formats {
    lxw_format* title;
    lxw_format* bold;
    lxw_format* energy;
    lxw_format* ratio;
};

// Sheet rows are counted from 0 here and from 1 in references.
std::string ref(lxw_row_t row, lxw_col_t col, bool absolute = false) {
    const std::string cell = cellReference(int(row) + 1, int(col) + 1);
    if (!absolute)
        return cell;
    const auto digits = cell.find_first_of("0123456789");
    return "$" + cell.substr(0, digits) + "$" + cell.substr(digits);
}

std::string range(const char* sheet, lxw_row_t first, lxw_row_t last, lxw_col_t col) {
    return std::string("=") + sheet + "!" + ref(first, col, true) + ":" + ref(last, col, true);
}

lxw_row_t baseRow(std::size_t filter) {
    return lxw_row_t(templateRowBase[filter] - 1);
}

void writeBlock(lxw_workbook* book, lxw_worksheet* sheet, const Formats& f, std::size_t filter) {
    const lxw_row_t base = baseRow(filter);
    const bool filtered = filter > 0;
    const ElementLines* filterLines = filtered ? &elementLines[filter - 1] : nullptr;
    const std::string title = filtered ? "Filter " + std::string(filterLines->symbol) +
                                             " (Z = " + std::to_string(filterLines->z) + ")"
                                       : std::string("No filter");
    worksheet_write_string(sheet, base - 1, 0, title.c_str(), f.title);
    if (filtered) {
        worksheet_write_string(sheet, base - 1, transmissionCol, "K edge [keV]", f.bold);
        worksheet_write_number(sheet, base - 1, edgeSideCol, filterLines->kEdge, f.energy);
    }
    const char* headers[] = {"Radiator",       "Z", "K-alpha [keV]", "Rate [cps]", "Transmission",
                             "Line vs. K edge"};
    for (lxw_col_t c = 0; c < (filtered ? 6 : 4); ++c)
        worksheet_write_string(sheet, base, c, headers[c], f.bold);

    for (std::size_t i = 0; i < radiatorCount; ++i) {
        const ElementLines& e = elementLines[i];
        const lxw_row_t row = base + firstRadiator + lxw_row_t(i);
        worksheet_write_string(sheet, row, radiatorCol, std::string(e.symbol).c_str(), nullptr);
        worksheet_write_number(sheet, row, zCol, e.z, nullptr);
        worksheet_write_number(sheet, row, energyCol, e.kAlpha, f.energy);
        if (!filtered)
            continue;
        const std::string rate = ref(row, rateCol);
        const std::string open = ref(baseRow(0) + firstRadiator + lxw_row_t(i), rateCol, true);
        const std::string transmission =
            "=IF(AND(ISNUMBER(" + rate + "),N(" + open + ")>0)," + rate + "/" + open + ",NA())";
        worksheet_write_formula(sheet, row, transmissionCol, transmission.c_str(), f.ratio);
        const std::string side = "=IF(" + ref(row, energyCol) + ">" +
                                 ref(base - 1, edgeSideCol, true) + ",\"above\",\"below\")";
        worksheet_write_formula(sheet, row, edgeSideCol, side.c_str(), nullptr);
    }

    lxw_chart* chart = workbook_add_chart(book, LXW_CHART_SCATTER_STRAIGHT_WITH_MARKERS);
    const lxw_row_t first = base + firstRadiator, last = first + lxw_row_t(radiatorCount) - 1;
    chart_add_series(
        chart, range(measurementsSheet, first, last, energyCol).c_str(),
        range(measurementsSheet, first, last, filtered ? transmissionCol : rateCol).c_str());
    const std::string chartTitle =
        filtered ? "Transmission through the " + std::string(filterLines->symbol) + " filter"
                 : std::string("Rate without filter");
    chart_title_set_name(chart, chartTitle.c_str());
    chart_axis_set_name(chart->x_axis, "K-alpha energy of the radiator [keV]");
    chart_axis_set_name(chart->y_axis, filtered ? "Transmission" : "Rate [cps]");
    chart_axis_set_min(chart->x_axis, 4.5);
    chart_axis_set_max(chart->x_axis, 9.0);
    chart_legend_set_position(chart, LXW_CHART_LEGEND_NONE);
    lxw_chart_options place{};
    place.x_scale = 1.2;
    worksheet_insert_chart_opt(sheet, last + 2, 0, chart, &place);
}

void writeMeasurements(lxw_workbook* book, const Formats& f) {
    lxw_worksheet* sheet = workbook_add_worksheet(book, measurementsSheet);
    worksheet_write_string(sheet, 0, 0, "Moseley's law and the K-absorption edges of the filters",
                           f.title);
    worksheet_write_string(
        sheet, 1, 0,
        "Measure every radiator without filter, then through each filter of the same "
        "thickness, at the same HV, counting time and detector position.",
        nullptr);
    worksheet_write_string(sheet, 2, 0,
                           "kavro writes the rates into column D; transmission = rate through "
                           "the filter / rate without filter for the same radiator.",
                           nullptr);
    worksheet_set_column(sheet, 0, 0, 12, nullptr);
    worksheet_set_column(sheet, 1, 1, 6, nullptr);
    worksheet_set_column(sheet, 2, 5, 15, nullptr);
    for (std::size_t filter = 0; filter < filterNames.size(); ++filter)
        writeBlock(book, sheet, f, filter);
}

void writeMoseley(lxw_workbook* book, const Formats& f) {
    constexpr const char* name = "Moseley";
    constexpr lxw_row_t header = 2, first = 3, last = first + lxw_row_t(radiatorCount) - 1;
    constexpr lxw_col_t zMinusOne = 3, root = 4;
    lxw_worksheet* sheet = workbook_add_worksheet(book, name);
    worksheet_write_string(sheet, 0, 0,
                           "Moseley's law: the square root of the K-alpha energy grows "
                           "linearly with Z - 1",
                           f.title);
    const char* headers[] = {"Element", "Z", "K-alpha [keV]", "Z - 1", "sqrt(E / keV)"};
    for (lxw_col_t c = 0; c < 5; ++c)
        worksheet_write_string(sheet, header, c, headers[c], f.bold);
    for (std::size_t i = 0; i < radiatorCount; ++i) {
        const ElementLines& e = elementLines[i];
        const lxw_row_t row = first + lxw_row_t(i);
        worksheet_write_string(sheet, row, 0, std::string(e.symbol).c_str(), nullptr);
        worksheet_write_number(sheet, row, 1, e.z, nullptr);
        worksheet_write_number(sheet, row, 2, e.kAlpha, f.energy);
        worksheet_write_formula(sheet, row, zMinusOne, ("=" + ref(row, 1) + "-1").c_str(), nullptr);
        worksheet_write_formula(sheet, row, root, ("=SQRT(" + ref(row, 2) + ")").c_str(), f.ratio);
    }
    const std::string ys = ref(first, root, true) + ":" + ref(last, root, true);
    const std::string xs = ref(first, zMinusOne, true) + ":" + ref(last, zMinusOne, true);
    const struct {
        const char* label;
        std::string formula;
    } fits[] = {
        {"Slope [sqrt(keV)]", "=SLOPE(" + ys + "," + xs + ")"},
        {"Intercept [sqrt(keV)]", "=INTERCEPT(" + ys + "," + xs + ")"},
        {"R squared", "=RSQ(" + ys + "," + xs + ")"},
        {"Expected slope, sqrt(3/4 Ry)", "=SQRT(0.75*0.0136057)"},
    };
    lxw_row_t row = last + 2;
    for (const auto& fit : fits) {
        worksheet_write_string(sheet, row, 0, fit.label, f.bold);
        worksheet_write_formula(sheet, row, 2, fit.formula.c_str(), f.ratio);
        ++row;
    }
    worksheet_set_column(sheet, 0, 0, 26, nullptr);
    worksheet_set_column(sheet, 1, 4, 14, nullptr);

    lxw_chart* chart = workbook_add_chart(book, LXW_CHART_SCATTER);
    lxw_chart_series* series = chart_add_series(chart, range(name, first, last, zMinusOne).c_str(),
                                                range(name, first, last, root).c_str());
    chart_series_set_trendline(series, LXW_CHART_TRENDLINE_TYPE_LINEAR, 0);
    chart_series_set_trendline_equation(series);
    chart_series_set_trendline_r_squared(series);
    chart_title_set_name(chart, "Moseley's law");
    chart_axis_set_name(chart->x_axis, "Z - 1");
    chart_axis_set_name(chart->y_axis, "sqrt(K-alpha energy / keV)");
    chart_legend_set_position(chart, LXW_CHART_LEGEND_NONE);
    worksheet_insert_chart(sheet, 1, 6, chart);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.xlsx\n", argv[0]);
        return 2;
    }
    lxw_workbook* book = workbook_new(argv[1]);
    if (!book) {
        std::fprintf(stderr, "%s: cannot begin the workbook\n", argv[1]);
        return 1;
    }
    Formats f{workbook_add_format(book), workbook_add_format(book), workbook_add_format(book),
              workbook_add_format(book)};
    format_set_bold(f.title);
    format_set_font_size(f.title, 13);
    format_set_bold(f.bold);
    format_set_num_format(f.energy, "0.000");
    format_set_num_format(f.ratio, "0.0000");
    writeMeasurements(book, f);
    writeMoseley(book, f);
    const lxw_error error = workbook_close(book);
    if (error != LXW_NO_ERROR) {
        std::fprintf(stderr, "%s: %s\n", argv[1], lxw_strerror(error));
        return 1;
    }
    return 0;
}
