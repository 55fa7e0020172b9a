#include "plot/EvaluationPlot.h"

#include "analysis/PeakTable.h"
#include "core/NumberText.h"
#include "core/ReplaceFile.h"
#include "core/Uncertainty.h"
#include "plot/ShownText.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPolygonF>
#include <QSvgGenerator>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

namespace kavro {

namespace {

using analysis::Axis;

// The size the pictures are painted at; files scale it to their resolution.
constexpr double pictureWidth = 1000.0;
constexpr double pictureHeight = 600.0;
constexpr int fontPixels = 12;
constexpr double marginLeft = 70, marginRight = 16, marginTop = 12, marginBottom = 46;
// Room above the tallest peak for its label: at least this share of the frame's height.
constexpr double leastHeadroom = 0.25;

const QColor axisColor(40, 40, 40);
const QColor gridColor(225, 225, 225);
const QColor highlightColor(255, 214, 90, 140);
const QColor edgeColor(200, 0, 0);

struct Range {
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    void add(double v) {
        if (std::isfinite(v)) {
            low = std::min(low, v);
            high = std::max(high, v);
        }
    }
    bool empty() const { return !(low <= high); }
};

// How strongly the picture is drawn: on a desk, or on a projector.
struct Look {
    double scale = 1.0;
    bool contrast = false;
    QColor axis() const { return contrast ? QColor(Qt::black) : axisColor; }
    QColor grid() const { return contrast ? QColor(160, 160, 160) : gridColor; }
    double pen(double width) const { return width * scale * (contrast ? 1.8 : 1.0); }
    double size(double pixels) const { return pixels * scale; }
};

Look lookOf(const EvaluationPlotRequest& r) {
    return {std::clamp(r.styleScale, 0.5, 6.0), r.highContrast};
}

// Maps values onto the plot's frame.
struct Mapping {
    QRectF frame;
    Range x, y;
    Look look;
    double px(double v) const {
        return frame.left() + (v - x.low) / (x.high - x.low) * frame.width();
    }
    double py(double v) const {
        return frame.bottom() - (v - y.low) / (y.high - y.low) * frame.height();
    }
};

// 1, 2 or 5 times a power of ten, giving about `count` steps over the span.
double niceStep(double span, int count) {
    const double raw = span / count;
    const double decade = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (raw <= m * decade)
            return m * decade;
    return 10.0 * decade;
}

int decimalsFor(double step) {
    return std::max(0, int(-std::floor(std::log10(step) + 1e-9)));
}

QString number(double v, int decimals, char separator) {
    return QString::fromStdString(formatFixed(v, decimals, separator));
}

double axisOf(const EvaluationPlotRequest& r, double armAngleDeg) {
    return analysis::axisValue(r.axis, armAngleDeg, r.spacingPm, r.order);
}

// The axis's title; a wavelength or energy axis names the order it was converted with.
QString plotAxisTitle(const EvaluationPlotRequest& r) {
    const bool perOrder = r.axis == Axis::wavelength || r.axis == Axis::energy;
    return perOrder ? QString("%1, n = %2").arg(axisTitle(r.axis)).arg(r.order) : axisTitle(r.axis);
}

// The edge's label along the plot's height: its energy and element only, the full text
// (angle, wavelength) being longer than a low plot is high.
QString edgeLabel(const analysis::Edge& edge, char separator) {
    // To the digits its uncertainty has.
    const int decimals = decimalsForUncertainty(edge.energyUncertaintyKeV, 3);
    QString text = QCoreApplication::translate("EvaluationPlot", "Edge: E = %1 ± %2 keV")
                       .arg(number(edge.energyKeV, decimals, separator),
                            number(edge.energyUncertaintyKeV, decimals, separator));
    if (edge.element)
        text += QCoreApplication::translate("EvaluationPlot", ", %1 K edge (%2 keV)")
                    .arg(QString::fromUtf8(edge.element->element.data(),
                                           qsizetype(edge.element->element.size())),
                         number(edge.element->energyKeV, 3, separator));
    return text;
}

// A peak's label: on a wavelength or energy axis of another order than the peak's own, its
// figure would contradict the axis, so only its name is written.
QString plotPeakLabel(const EvaluationPlotRequest& r, const analysis::Peak& peak) {
    const bool perOrder = r.axis == Axis::wavelength || r.axis == Axis::energy;
    if (perOrder && peak.line && peak.line->order != r.order)
        return QString::fromStdString(peak.line->label());
    const QString name = peak.line ? QString::fromStdString(peak.line->label())
                                   : shownText("unidentified");
    return name + ", " +
           QString::fromStdString(analysis::peakPositionText(peak, r.axis, r.decimalSeparator));
}

void widen(Range& range) {
    if (range.empty()) {
        range = {0.0, 1.0};
    } else if (range.high - range.low < 1e-9) {
        range.low -= 0.5;
        range.high += 0.5;
    }
}

void paintGridAndAxes(QPainter& painter, const Mapping& m, const QString& xTitle,
                      const QString& yTitle, char separator) {
    const QFontMetricsF metrics(painter.font());
    // Fewer ticks where the labels grow.
    const double xStep = niceStep(m.x.high - m.x.low, std::max(3, int(8 / m.look.scale)));
    const double yStep = niceStep(m.y.high - m.y.low, std::max(3, int(6 / m.look.scale)));
    const QPen grid(m.look.grid(), m.look.pen(1));
    for (double v = std::ceil(m.x.low / xStep) * xStep; v <= m.x.high; v += xStep) {
        painter.setPen(grid);
        painter.drawLine(QPointF(m.px(v), m.frame.top()), QPointF(m.px(v), m.frame.bottom()));
        painter.setPen(m.look.axis());
        const QString text = number(v, decimalsFor(xStep), separator);
        painter.drawText(QPointF(m.px(v) - metrics.horizontalAdvance(text) / 2,
                                 m.frame.bottom() + metrics.height()),
                         text);
    }
    for (double v = std::ceil(m.y.low / yStep) * yStep; v <= m.y.high; v += yStep) {
        painter.setPen(grid);
        painter.drawLine(QPointF(m.frame.left(), m.py(v)), QPointF(m.frame.right(), m.py(v)));
        painter.setPen(m.look.axis());
        const QString text = number(v, decimalsFor(yStep), separator);
        painter.drawText(QPointF(m.frame.left() - m.look.size(6) - metrics.horizontalAdvance(text),
                                 m.py(v) + metrics.ascent() / 2 - 1),
                         text);
    }
    painter.setPen(QPen(m.look.axis(), m.look.pen(1)));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(m.frame);
    painter.drawText(QPointF(m.frame.center().x() - metrics.horizontalAdvance(xTitle) / 2,
                             m.frame.bottom() + 2.2 * metrics.height()),
                     xTitle);
    painter.save();
    painter.translate(m.frame.left() - m.look.size(52),
                      m.frame.center().y() + metrics.horizontalAdvance(yTitle) / 2);
    painter.rotate(-90);
    painter.drawText(QPointF(0, 0), yTitle);
    painter.restore();
}

// A polyline through the points, broken where readings are missing (between regions).
// Where readings outnumber the device's pixel columns, each column gets what it can show, as
// the main plot draws it: its first reading, its lowest and highest, and its last; a curve of
// thousands of full-height zigzags would otherwise be stroked reading by reading.
void paintCurve(QPainter& painter, const Mapping& m, const std::vector<double>& armAngleDeg,
                const std::vector<double>& values, const std::vector<double>& xs,
                double resolutionDeg, const QColor& color) {
    // Round caps join the separate lines as a polyline's joins would.
    painter.setPen(QPen(color, m.look.pen(1.4), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    const double columnsPerUnit = std::max(std::abs(painter.worldTransform().m11()), 1e-9);
    QPolygonF segment;
    struct Column {
        long index;
        QPointF first, low, high, last;
    };
    std::optional<Column> column;
    const auto flush = [&] {
        if (!column)
            return;
        segment << column->first;
        // The lowest and highest in the order the readings had them.
        const bool lowFirst = column->low.x() <= column->high.x();
        for (const QPointF& p : lowFirst ? std::array{column->low, column->high}
                                         : std::array{column->high, column->low})
            if (p != segment.back())
                segment << p;
        if (column->last != segment.back())
            segment << column->last;
        column.reset();
    };
    const auto draw = [&] {
        flush();
        if (segment.size() == 1)
            segment << segment.front(); // a lone reading still shows as a dot
        // As separate lines: one polyline that crosses itself thousands of times is filled
        // as one polygon, which costs seconds where the lines each cost nothing.
        QVector<QLineF> lines;
        for (qsizetype k = 1; k < segment.size(); ++k)
            lines << QLineF(segment[k - 1], segment[k]);
        painter.drawLines(lines);
        segment.clear();
    };
    // Where readings are as dense as the device's columns, antialiasing has nothing to
    // smooth and costs most of the drawing.
    const double spanColumns =
        xs.empty() ? 0.0 : std::abs(m.px(xs.back()) - m.px(xs.front())) * columnsPerUnit;
    painter.save();
    if (double(values.size()) > spanColumns / 2)
        painter.setRenderHint(QPainter::Antialiasing, false);
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!std::isfinite(xs[i]) || !std::isfinite(values[i])) {
            draw();
            continue;
        }
        if (i > 0 && armAngleDeg[i] - armAngleDeg[i - 1] > 2.5 * resolutionDeg)
            draw();
        const QPointF p(m.px(xs[i]), m.py(values[i]));
        const auto index = long(std::floor(p.x() * columnsPerUnit));
        if (column && column->index == index) {
            if (p.y() > column->low.y()) // screen y grows downwards
                column->low = p;
            if (p.y() < column->high.y())
                column->high = p;
            column->last = p;
            continue;
        }
        flush();
        column = Column{index, p, p, p, p};
    }
    draw();
    painter.restore();
}

double peakTopCps(const analysis::Spectrum& s, const analysis::Peak& peak) {
    double top = 0.0;
    const double half = std::max(peak.fwhmDeg / 2, s.resolutionDeg);
    for (std::size_t i = 0; i < s.armAngleDeg.size(); ++i)
        if (std::abs(s.armAngleDeg[i] - peak.centreDeg) <= half)
            top = std::max(top, s.rateCps[i]);
    return top;
}

// A label written upwards from `foot`, kept inside the frame, on a pale ground so the
// curves under it do not hide it.
void paintVerticalLabel(QPainter& painter, const QRectF& frame, QPointF foot, const QString& text,
                        const QColor& color, bool bold) {
    QFont font = painter.font();
    font.setBold(bold);
    painter.save();
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const double length = metrics.horizontalAdvance(text) + 4;
    if (foot.y() - length < frame.top() + 2)
        foot.setY(frame.top() + 2 + length);
    painter.translate(foot.x() + metrics.ascent() / 2 - 1, foot.y());
    painter.rotate(-90);
    const QRectF box(0, -metrics.ascent() - 1, length, metrics.height());
    painter.fillRect(box, QColor(255, 255, 255, 190));
    painter.setPen(color);
    painter.drawText(QPointF(2, 0), text);
    painter.restore();
}

void paintPeaks(QPainter& painter, const Mapping& m, const EvaluationPlotRequest& r) {
    for (std::size_t s = 0; s < r.spectra.size(); ++s) {
        const EvaluatedSpectrum& spectrum = r.spectra[s];
        const QColor color = m.look.contrast ? QColor(Qt::black) : spectrumColor(s).darker(130);
        for (std::size_t p = 0; p < spectrum.evaluation.peaks.size(); ++p) {
            const analysis::Peak& peak = spectrum.evaluation.peaks[p];
            const double x = axisOf(r, peak.centreDeg);
            if (!std::isfinite(x) || x < m.x.low || x > m.x.high)
                continue;
            const double size = m.look.size(1);
            const QPointF top(m.px(x), m.py(peakTopCps(spectrum.spectrum, peak)) - 4 * size);
            QPainterPath marker;
            marker.moveTo(top);
            marker.lineTo(top + QPointF(-4 * size, -7 * size));
            marker.lineTo(top + QPointF(4 * size, -7 * size));
            marker.closeSubpath();
            painter.fillPath(marker, color);
            const bool highlighted = r.highlighted == PeakRef{s, p};
            paintVerticalLabel(painter, m.frame, top + QPointF(0, -10 * size),
                               plotPeakLabel(r, peak), color, highlighted);
        }
    }
}

void paintHighlight(QPainter& painter, const Mapping& m, const EvaluationPlotRequest& r) {
    if (!r.highlighted || r.highlighted->spectrum >= r.spectra.size())
        return;
    const auto& peaks = r.spectra[r.highlighted->spectrum].evaluation.peaks;
    if (r.highlighted->peak >= peaks.size())
        return;
    const analysis::Peak& peak = peaks[r.highlighted->peak];
    const double half = std::max(peak.fwhmDeg / 2, 0.05);
    double a = m.px(axisOf(r, peak.centreDeg - half));
    double b = m.px(axisOf(r, peak.centreDeg + half));
    if (!std::isfinite(a) || !std::isfinite(b))
        return;
    if (a > b)
        std::swap(a, b);
    b = std::max(b, a + 4); // visible however far the view is zoomed out
    a = std::clamp(a, m.frame.left(), m.frame.right());
    b = std::clamp(b, m.frame.left(), m.frame.right());
    painter.fillRect(QRectF(a, m.frame.top(), b - a, m.frame.height()), highlightColor);
}

void paintLegend(QPainter& painter, const Mapping& m, const QStringList& names,
                 const std::vector<QColor>& colors) {
    if (names.isEmpty())
        return;
    const QFontMetricsF metrics(painter.font());
    double width = 0;
    for (const QString& n : names)
        width = std::max(width, metrics.horizontalAdvance(n));
    const Look& look = m.look;
    const double line = metrics.height() + look.size(2);
    const QRectF box(m.frame.right() - width - look.size(44), m.frame.top() + look.size(8),
                     width + look.size(36), line * names.size() + look.size(8));
    painter.setPen(QPen(look.axis(), look.pen(1)));
    painter.setBrush(QColor(255, 255, 255, 230));
    painter.drawRect(box);
    for (qsizetype i = 0; i < names.size(); ++i) {
        const double y = box.top() + look.size(4) + line * i + line / 2;
        painter.setPen(QPen(colors[i], look.pen(3)));
        painter.drawLine(QPointF(box.left() + look.size(6), y),
                         QPointF(box.left() + look.size(24), y));
        painter.setPen(look.axis());
        painter.drawText(QPointF(box.left() + look.size(30), y + metrics.ascent() / 2 - 1),
                         names[i]);
    }
}

void paintSpectra(QPainter& painter, const QRectF& frame, const EvaluationPlotRequest& r) {
    Mapping m{frame, {}, {}, lookOf(r)};
    std::vector<std::vector<double>> xs(r.spectra.size());
    double highest = 0.0;
    for (std::size_t s = 0; s < r.spectra.size(); ++s) {
        const analysis::Spectrum& spectrum = r.spectra[s].spectrum;
        for (std::size_t i = 0; i < spectrum.armAngleDeg.size(); ++i) {
            xs[s].push_back(axisOf(r, spectrum.armAngleDeg[i]));
            m.x.add(xs[s].back());
            highest = std::max(highest, spectrum.rateCps[i]);
        }
    }
    widen(m.x);
    // Labels stand upright above their peaks: leave room for the longest one above the top.
    QFont bold = painter.font();
    bold.setBold(true);
    const QFontMetricsF metrics(bold);
    double longestLabel = 0.0;
    for (const EvaluatedSpectrum& s : r.spectra)
        for (const analysis::Peak& peak : s.evaluation.peaks)
            longestLabel =
                std::max(longestLabel, metrics.horizontalAdvance(plotPeakLabel(r, peak)));
    const double headroom = std::clamp((longestLabel + 30) / frame.height(), leastHeadroom, 0.6);
    m.y = {0.0, highest > 0 ? highest / (1.0 - headroom) : 1.0};
    paintHighlight(painter, m, r);
    paintGridAndAxes(painter, m, plotAxisTitle(r),
                     QCoreApplication::translate("EvaluationPlot", "Counting rate [cps]"),
                     r.decimalSeparator);
    painter.setClipRect(frame);
    QStringList names;
    std::vector<QColor> colors;
    for (std::size_t s = 0; s < r.spectra.size(); ++s) {
        const analysis::Spectrum& spectrum = r.spectra[s].spectrum;
        paintCurve(painter, m, spectrum.armAngleDeg, spectrum.rateCps, xs[s],
                   spectrum.resolutionDeg, spectrumColor(s));
        names << QString::fromStdString(r.spectra[s].name);
        colors.push_back(spectrumColor(s));
    }
    paintPeaks(painter, m, r);
    painter.setClipping(false);
    paintLegend(painter, m, names, colors);
}

void paintTransmission(QPainter& painter, const QRectF& frame, const EvaluationPlotRequest& r) {
    const analysis::Transmission& t = *r.transmission;
    Mapping m{frame, {}, {}, lookOf(r)};
    std::vector<double> xs;
    double highest = 1.0;
    for (std::size_t i = 0; i < t.armAngleDeg.size(); ++i) {
        xs.push_back(axisOf(r, t.armAngleDeg[i]));
        m.x.add(xs.back());
        if (std::isfinite(t.transmission[i]))
            highest = std::max(highest, t.transmission[i]);
    }
    widen(m.x);
    m.y = {0.0, std::min(highest, 5.0) * 1.1};
    paintGridAndAxes(painter, m, plotAxisTitle(r),
                     QCoreApplication::translate("EvaluationPlot", "Transmission T"),
                     r.decimalSeparator);
    painter.setClipRect(frame);
    const double resolution = r.spectra.empty() ? 0.1 : r.spectra.front().spectrum.resolutionDeg;
    paintCurve(painter, m, t.armAngleDeg, t.transmission, xs, resolution, spectrumColor(0));
    if (t.edge) {
        const double x = m.px(axisOf(r, t.edge->armAngleDeg));
        painter.setPen(QPen(edgeColor, m.look.pen(2), Qt::DashLine));
        painter.drawLine(QPointF(x, frame.top()), QPointF(x, frame.bottom()));
        paintVerticalLabel(painter, frame, QPointF(x + 11, frame.bottom() - 4),
                           edgeLabel(*t.edge, r.decimalSeparator), edgeColor, true);
    }
    painter.setClipping(false);
    std::string open = r.openName, filtered = r.filteredName;
    if (open.empty() && r.spectra.size() >= 2) {
        open = r.spectra[0].name;
        filtered = r.spectra[1].name;
    }
    const QString name =
        open.empty() ? QString("T")
                     : QString("T = %1 / %2")
                           .arg(QString::fromStdString(filtered), QString::fromStdString(open));
    paintLegend(painter, m, {name}, {spectrumColor(0)});
}

} // namespace

int axisOrder(const std::vector<EvaluatedSpectrum>& spectra, std::optional<PeakRef> highlighted,
              int chosenOrder) {
    if (chosenOrder >= 1)
        return chosenOrder;
    if (highlighted && highlighted->spectrum < spectra.size()) {
        const auto& peaks = spectra[highlighted->spectrum].evaluation.peaks;
        if (highlighted->peak < peaks.size() && peaks[highlighted->peak].line)
            return peaks[highlighted->peak].line->order;
    }
    std::array<int, 4> identified{};
    for (const EvaluatedSpectrum& s : spectra)
        for (const analysis::Peak& peak : s.evaluation.peaks)
            if (peak.line && peak.line->order >= 1 && peak.line->order <= 3)
                ++identified[std::size_t(peak.line->order)];
    const auto most = std::max_element(identified.begin() + 1, identified.end());
    return *most > 0 ? int(most - identified.begin()) : 1;
}

QColor spectrumColor(std::size_t index) {
    static const std::array<QColor, 8> colors{
        QColor(31, 119, 180), QColor(214, 39, 40), QColor(44, 160, 44),   QColor(148, 103, 189),
        QColor(255, 127, 14), QColor(140, 86, 75), QColor(227, 119, 194), QColor(23, 190, 207)};
    return colors[index % colors.size()];
}

QString axisTitle(Axis axis) {
    static const std::array<const char*, 4> names{
        QT_TRANSLATE_NOOP("EvaluationPlot", "Arm angle 2θ"),
        QT_TRANSLATE_NOOP("EvaluationPlot", "Bragg angle θ"),
        QT_TRANSLATE_NOOP("EvaluationPlot", "Wavelength λ"),
        QT_TRANSLATE_NOOP("EvaluationPlot", "Energy E")};
    return QString("%1 [%2]").arg(
        QCoreApplication::translate("EvaluationPlot", names.at(std::size_t(axis))),
        QString::fromStdString(std::string(analysis::axisUnit(axis))));
}

void paintEvaluation(QPainter& painter, const QRectF& area, const EvaluationPlotRequest& request) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(area, Qt::white);
    const Look look = lookOf(request);
    QFont font = painter.font();
    font.setPixelSize(std::max(1, int(std::lround(look.size(fontPixels)))));
    font.setBold(look.contrast);
    painter.setFont(font);
    const QRectF frame = area.adjusted(look.size(marginLeft), look.size(marginTop),
                                       -look.size(marginRight), -look.size(marginBottom));
    if (frame.width() > 10 && frame.height() > 10) {
        if (request.transmission)
            paintTransmission(painter, frame, request);
        else
            paintSpectra(painter, frame, request);
    }
    painter.restore();
}

QString evaluationTitle(const EvaluationPlotRequest& request) {
    QStringList names;
    for (const EvaluatedSpectrum& s : request.spectra)
        names << QString::fromStdString(s.name);
    if (request.transmission) {
        const QString open = QString::fromStdString(request.openName);
        const QString filtered = QString::fromStdString(request.filteredName);
        return open.isEmpty()
                   ? QCoreApplication::translate("EvaluationPlot", "Transmission")
                   : QCoreApplication::translate("EvaluationPlot", "Transmission of %1 against %2")
                         .arg(filtered, open);
    }
    return QCoreApplication::translate("EvaluationPlot", "%1 against %2")
        .arg(names.join(", "), axisTitle(request.axis));
}

void paintEvaluationPage(QPainter& painter, const QRectF& area, const QString& title,
                         const EvaluationPlotRequest& request) {
    constexpr double titlePixels = 18;
    painter.save();
    painter.fillRect(area, Qt::white);
    QFont font = painter.font();
    font.setPixelSize(int(std::lround(titlePixels * std::max(request.styleScale, 0.5))));
    font.setBold(true);
    painter.setFont(font);
    const double band = QFontMetricsF(font).height() * 1.6;
    painter.setPen(Qt::black);
    painter.drawText(QRectF(area.left(), area.top(), area.width(), band),
                     Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetricsF(font).elidedText(title, Qt::ElideMiddle, area.width()));
    painter.restore();
    paintEvaluation(painter, area.adjusted(0, band, 0, 0), request);
}

namespace {

// Draws the picture into `device` as its kind says; false when it could not be made.
bool drawPicture(QIODevice& device, const QString& kind, const EvaluationPlotRequest& request) {
    const QRectF area(0, 0, pictureWidth, pictureHeight);
    if (kind == "png") {
        QImage image(int(pictureWidth * 1.5), int(pictureHeight * 1.5), QImage::Format_RGB32);
        QPainter painter(&image);
        painter.scale(1.5, 1.5);
        paintEvaluation(painter, area, request);
        painter.end();
        return image.save(&device, "PNG");
    }
    if (kind == "svg") {
        QSvgGenerator svg;
        svg.setOutputDevice(&device);
        svg.setSize(area.size().toSize());
        svg.setViewBox(area);
        svg.setTitle("kavro evaluation");
        QPainter painter;
        if (!painter.begin(&svg))
            return false;
        paintEvaluation(painter, area, request);
        return painter.end();
    }
    QPdfWriter pdf(&device);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageOrientation(QPageLayout::Landscape);
    pdf.setResolution(300);
    pdf.setTitle("kavro evaluation");
    QPainter painter;
    if (!painter.begin(&pdf))
        return false;
    // The whole printable page, whatever its shape, under a title.
    const QRect page = pdf.pageLayout().paintRectPixels(pdf.resolution());
    const double scale = page.width() / pictureWidth;
    painter.scale(scale, scale);
    paintEvaluationPage(painter, QRectF(0, 0, pictureWidth, page.height() / scale),
                        evaluationTitle(request), request);
    return painter.end();
}

} // namespace

bool writeEvaluationPicture(const std::string& path, const EvaluationPlotRequest& request,
                            std::string& error) {
    const QString kind = QFileInfo(QString::fromStdString(path)).suffix().toLower();
    if (kind != "png" && kind != "svg" && kind != "pdf") {
        error = "unknown picture type of " + path + " (use .png, .svg or .pdf)";
        return false;
    }
    // A refused target is known before the drawing.
    if (const FileOutcome writable = checkReplaceable(path); !writable) {
        error = writable.error;
        return false;
    }
    // Made in memory and written like every other file: the painters' devices report no
    // failed write, and a full disk must keep the old picture.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!drawPicture(buffer, kind, request)) {
        error = "cannot draw the picture for " + path;
        return false;
    }
    buffer.close();
    const FileOutcome written =
        replaceFile(path, std::string_view(bytes.constData(), std::size_t(bytes.size())));
    error = written.error;
    return written.ok();
}

} // namespace kavro
