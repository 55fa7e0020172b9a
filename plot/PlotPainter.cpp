#include "plot/PlotPainter.h"

#include "core/Elements.h"
#include "core/NumberText.h"
#include "core/Real6.h"
#include "plot/ShownText.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <cstdio>

namespace kavro {

QColor plotGreenColor() {
    return QColor(plotGreen.red, plotGreen.green, plotGreen.blue);
}

QFont axisFont() {
    QFont font("MS Sans Serif");
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

namespace {

// Text with its right end at x and its baseline at y.
void drawRightAligned(QPainter& painter, int x, int baseline, const QString& text) {
    painter.drawText(QPoint(x - painter.fontMetrics().horizontalAdvance(text), baseline), text);
}

void drawTopLeft(QPainter& painter, int x, int top, const QString& text) {
    painter.drawText(QPoint(x, top + painter.fontMetrics().ascent()), text);
}

// The shortest general decimal text, as the header writes voltage and current.
QString generalNumber(const Real6& value, char decimalSeparator) {
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", fromReal6(value));
    QString out = QString::fromLatin1(text);
    out.replace('.', QChar(decimalSeparator));
    return out;
}

void paintHeader(QPainter& painter, const trecdata& record, bool forPrint, char separator) {
    const QFontMetrics metrics = painter.fontMetrics();
    const auto label = [&](int x, const QString& text) {
        if (!forPrint)
            painter.setPen(limeColor);
        drawTopLeft(painter, x, 1, text);
    };
    const auto value = [&](int x, const QString& text) {
        if (!forPrint)
            painter.setPen(yellowColor);
        drawTopLeft(painter, x, 1, text);
    };
    int x = 50;
    const QString range = QCoreApplication::translate("PlotPainter", "RANGE");
    label(x, range);
    x += metrics.horizontalAdvance(range + ' ');
    value(x, shownText(record.shownRangeText(separator)));
    x += metrics.horizontalAdvance("130,00 deg to 130,00 deg   ");
    label(x, "DHV");
    x += metrics.horizontalAdvance("DHV ");
    value(x, generalNumber(record.detectorVoltage, separator) + " V");
    x += metrics.horizontalAdvance("1000 V   ");
    label(x, "XRTC");
    x += metrics.horizontalAdvance("XRTC ");
    value(x, generalNumber(record.tubeCurrent, separator) + QString(" \u00b5A"));
    // What stands in the beam: an angle scan records it, and it changes what the scan shows.
    x += metrics.horizontalAdvance("XRTC 100 \u00b5A   ");
    const QString filter = QCoreApplication::translate("PlotPainter", "FILTER");
    label(x, filter);
    x += metrics.horizontalAdvance(filter + ' ');
    const bool filtered = record.filter > 0 && record.filter < filterNames.size();
    const QString filterText =
        record.filter >= filterNames.size()
            ? QString("#%1").arg(record.filter)
            : shownText(std::string(filterNames[record.filter])) +
                  (filtered
                       ? " " +
                             QString::fromStdString(real6Text(record.filterThickness, separator)) +
                             " mm"
                       : QString());
    value(x, filterText);
    x += metrics.horizontalAdvance(filterText + "   ");
    const QString radiator = QCoreApplication::translate("PlotPainter", "RADIATOR");
    label(x, radiator);
    x += metrics.horizontalAdvance(radiator + ' ');
    value(x, record.radiator < radiatorNames.size()
                 ? shownText(std::string(radiatorNames[record.radiator]))
                 : QString("#%1").arg(record.radiator));
}

} // namespace

void paintAxes(QPainter& painter, const trecdata& record, const PlotView& view, const AxisBox& box,
               bool forPrint, char decimalSeparator) {
    const QFontMetrics metrics = painter.fontMetrics();
    const int textOffset = forPrint ? 4 : axisFontSize / 2;
    if (!forPrint)
        painter.setPen(limeColor);
    for (const RateTick& tick : rateTicks(view, axisFontSize)) {
        painter.drawLine(QPoint(50, tick.lineY), QPoint(46, tick.lineY));
        drawRightAligned(painter, 42, tick.labelY + textOffset,
                         QString::asprintf("%.0f", tick.rate));
    }
    painter.drawText(QPoint(metrics.horizontalAdvance("[]"), forPrint ? 13 : 9 + textOffset),
                     "[cps]");

    const int h = box.outerHeight;
    for (const AngleTick& tick : angleTicks(view)) {
        const int x = tick.x + 50;
        painter.drawLine(QPoint(x, h + 20), QPoint(x, h + 22));
        const QString text = QString::fromStdString(tick.label);
        drawTopLeft(painter, x - metrics.horizontalAdvance(text) / 2, h + 23, text);
    }
    const int degTop = forPrint ? h + 35 : h + 23 - metrics.height();
    drawTopLeft(painter, box.width - 2 - metrics.horizontalAdvance("[deg]"), degTop, "[deg]");

    paintHeader(painter, record, forPrint, decimalSeparator);
    if (forPrint) {
        const int w = box.outerWidth;
        painter.drawPolyline(QPolygon({QPoint(50, 20), QPoint(w + 50, 20), QPoint(w + 50, h + 21),
                                       QPoint(50, h + 21), QPoint(50, 20)}));
    }
}

std::pair<int, int> drawCurveSpan(QPainter& painter, const trecdata& record, const PlotView& view,
                                  std::int32_t first, std::int32_t last, const CurveStyle& style,
                                  std::vector<PlotPoint>& buffer) {
    collectPoints(record, view, first, last, buffer);
    if (buffer.empty())
        return {1, 0};
    QPen pen(style.lineMode ? style.lineColor : limeColor);
    pen.setWidth(style.width);
    pen.setCapStyle(style.width > 1 ? Qt::SquareCap : Qt::FlatCap);
    painter.setPen(pen);
    const QColor background = plotGreenColor();
    int lastX = buffer.front().x;
    QPoint penAt;
    for (std::size_t j = 0; j < buffer.size(); ++j) {
        const PlotPoint& p = buffer[j];
        if (p.x >= lastX) {
            if (style.clearColumns && p.x > lastX)
                painter.fillRect(lastX + 1, view.zoom.vPos, p.x - lastX, view.clientHeight,
                                 background);
            lastX = p.x;
        }
        if (!p.measured)
            continue;
        const QPoint at(p.x, p.y);
        if (j == 0 || !buffer[j - 1].measured)
            penAt = at;
        if (style.lineMode) {
            if (at != penAt)
                painter.drawLine(penAt, at);
            penAt = at;
        } else {
            painter.drawPoint(at);
        }
    }
    return {buffer.front().x, buffer.back().x};
}

void paintVisiblePlot(QPainter& painter, const trecdata& record, const PlotView& view,
                      bool lineMode, std::vector<PlotPoint>& buffer, int curveWidth) {
    painter.fillRect(0, 0, view.clientWidth, view.clientHeight, plotGreenColor());
    painter.save();
    painter.translate(-view.zoom.hPos, -view.zoom.vPos);
    const PositionSpan span =
        spanForColumns(view, view.zoom.hPos, view.zoom.hPos + view.clientWidth);
    // Already cleared as a whole: no column needs clearing again.
    drawCurveSpan(painter, record, view, span.start, span.end,
                  {lineMode, false, limeColor, curveWidth}, buffer);
    painter.restore();
}

void paintPage(QPainter& painter, const PagePlot& page) {
    const int lineHeight = painter.fontMetrics().height() * 5 / 4;
    painter.setFont(QFont("Courier New", 12));
    const int pw = painter.device()->width();
    const int ph = painter.device()->height();
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 0, pw, lineHeight * 2), Qt::AlignHCenter | Qt::AlignTop, page.title);
    const int n = int(page.commentLines.size());
    for (int i = 0; i < n; ++i)
        drawTopLeft(painter, lineHeight, ph - (n - i) * lineHeight, page.commentLines[i]);

    const AxisBox& box = page.box;
    const double available = ph - lineHeight - n * lineHeight;
    const double scale = std::min(double(pw) / box.width, available / (box.height + 12));
    painter.save();
    painter.setViewport(0, lineHeight, int(box.width * scale), int((box.height + 12) * scale));
    painter.setWindow(0, 0, box.width, box.height + 12);
    QFont font("Courier New");
    font.setPixelSize(11);
    painter.setFont(font);
    paintAxes(painter, *page.record, page.view, box, true, page.decimalSeparator);

    const ZoomState& zoom = page.view.zoom;
    painter.setClipRect(50, 20, box.outerWidth, box.outerHeight + 30);
    painter.translate(50 - zoom.hPos, 20 - zoom.vPos);
    const PositionSpan span =
        spanForColumns(page.view, zoom.hPos, zoom.hPos + page.view.clientWidth);
    std::vector<PlotPoint> buffer;
    drawCurveSpan(painter, *page.record, page.view, span.start, span.end,
                  {page.lineMode, false, Qt::black}, buffer);
    painter.restore();
}

} // namespace kavro
