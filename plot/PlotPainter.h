#pragma once

#include "scan/PlotGeometry.h"

#include <QColor>
#include <QFont>
#include <QStringList>

class QPainter;
class QPaintDevice;

// The scan plot's painters, shared by the main window, the printout and kavro-cli: the axis
// box and the curve, drawn from the plot geometry with QPainter.
namespace kavro {

QColor plotGreenColor();
inline const QColor limeColor{0, 255, 0};
inline const QColor yellowColor{255, 255, 0};
// The axis box's font: 11 pixels high, which the window reports as 8 points.
QFont axisFont();
inline constexpr int axisFontSize = 8;

// The axis box (width, height) and the plot area's outer size inside it at (50, 20).
struct AxisBox {
    int width = 0;
    int height = 0;
    int outerWidth = 0;
    int outerHeight = 0;
};

// The axes, their labels and the header line. For print nothing is coloured and the plot
// area gets a frame. `view` carries the plot area's client size (on paper its outer size).
void paintAxes(QPainter& painter, const trecdata& record, const PlotView& view, const AxisBox& box,
               bool forPrint, char decimalSeparator);

struct CurveStyle {
    bool lineMode = false;
    bool clearColumns = true; // the screen erases the columns it draws over
    QColor lineColor = limeColor;
    int width = 1; // pixels; a program setting thickens the screen's curve for a projector
};
// Draws the positions viewStart + first .. viewStart + last in plot coordinates; the
// caller translates the painter to where the plot's pixels go. Returns the plot columns
// touched (left, right inclusive), or an empty pair when nothing was drawn.
std::pair<int, int> drawCurveSpan(QPainter& painter, const trecdata& record, const PlotView& view,
                                  std::int32_t first, std::int32_t last, const CurveStyle& style,
                                  std::vector<PlotPoint>& buffer);

// The visible part of the plot: background and curve, origin at the visible part's corner.
void paintVisiblePlot(QPainter& painter, const trecdata& record, const PlotView& view,
                      bool lineMode, std::vector<PlotPoint>& buffer, int curveWidth = 1);

// One scan on a page: title, comment lines at the bottom, axes and curve mapped so the
// axis box fills what is left. `view` holds the plot area's outer size as its client size.
struct PagePlot {
    const trecdata* record = nullptr;
    PlotView view;
    AxisBox box;
    QString title;
    QStringList commentLines;
    bool lineMode = false;
    char decimalSeparator = '.';
};
void paintPage(QPainter& painter, const PagePlot& page);

} // namespace kavro
