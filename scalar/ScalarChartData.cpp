#include "scalar/ScalarChartData.h"

#include <algorithm>

namespace kavro {

namespace {

template <std::size_t N>
int indexIn(const std::array<std::string_view, N>& names, std::string_view text) {
    const auto it = std::ranges::find(names, text);
    return it == names.end() ? -1 : int(it - names.begin());
}

int detectorPosIndex(std::string_view text) {
    for (int i = 0; i < detectorPosCount; ++i)
        if (detectorPosName(i) == text)
            return i;
    return -1;
}

} // namespace

std::string detectorPosName(int index) {
    return "E. S. " + std::to_string(firstDetectorPos + index);
}

int filterIndex(std::string_view text) {
    return indexIn(filterNames, text);
}

int radiatorIndex(std::string_view text) {
    return indexIn(radiatorNames, text);
}

Rgb filterColour(std::string_view filterText) {
    const int f = filterIndex(filterText);
    return f < 0 ? filterColorUnknown : filterColors[std::size_t(f)];
}

std::optional<ChartPoint> chartPoint(const ScalarTable::Row& row, std::size_t variable,
                                     char decimalSeparator) {
    const IndependentVariable& v = independentVariables.at(variable);
    const std::string& cell = row[v.column];
    ChartPoint point;
    if (v.labelled) {
        const int index = v.column == 2   ? radiatorIndex(cell)
                          : v.column == 3 ? filterIndex(cell)
                                          : detectorPosIndex(cell);
        if (index < 0)
            return std::nullopt;
        point.x = index;
        point.label = cell;
    } else {
        // HV and tube current are whole numbers; the thickness is read as typed.
        const auto x = v.column == 5 ? numberCell(cell, decimalSeparator) : integerCell(cell);
        if (!x)
            return std::nullopt;
        point.x = *x;
    }
    const auto y = numberCell(row[7], decimalSeparator);
    if (!y)
        return std::nullopt;
    point.y = *y;
    point.colour = filterColour(row[3]);
    return point;
}

void insertAscending(std::vector<ChartPoint>& points, ChartPoint point) {
    const auto at = std::ranges::upper_bound(points, point.x, {}, &ChartPoint::x);
    points.insert(at, std::move(point));
}

std::vector<ChartPoint> chartPoints(const ScalarTable& table, std::size_t variable,
                                    char decimalSeparator) {
    std::vector<ChartPoint> points;
    if (table.empty())
        return points;
    const auto& rows = table.rows();
    for (std::size_t r = 2; r < rows.size(); ++r)
        if (auto p = chartPoint(rows[r], variable, decimalSeparator))
            insertAscending(points, std::move(*p));
    return points;
}

} // namespace kavro
