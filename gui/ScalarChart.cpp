#include "gui/ScalarChart.h"

#include "plot/ShownText.h"

#include <QCategoryAxis>
#include <QChart>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>

namespace kavro {

namespace {

constexpr qreal markerSize = 8;

QColor qColor(Rgb c) {
    return QColor(c.red, c.green, c.blue);
}

} // namespace

ScalarChart::ScalarChart(QWidget* parent)
    : QChartView(new QChart(), parent), line_(new QLineSeries(this)),
      placeholders_(new QScatterSeries(this)), scatter_(new QScatterSeries(this)),
      fit_(new QLineSeries(this)),
      workingPoint_(new QScatterSeries(this)), lineResults_{line_, {}}, pointResults_{scatter_, {}},
      xValues_(new QValueAxis(this)), xNames_(new QCategoryAxis(this)), y_(new QValueAxis(this)) {
    setObjectName("wykr");
    setRubberBand(QChartView::NoRubberBand);
    setRenderHint(QPainter::Antialiasing);
    QChart* c = chart();
    c->legend()->hide();
    c->setBackgroundBrush(Qt::white);
    c->setPlotAreaBackgroundBrush(Qt::white);
    c->setPlotAreaBackgroundVisible(true);
    c->setMargins(QMargins(2, 2, 2, 0));
    c->setBackgroundRoundness(0);

    line_->setName("Series1");
    line_->setColor(Qt::red);
    line_->setPointsVisible(true);
    line_->setMarkerSize(markerSize);
    placeholders_->setName("Series2");
    placeholders_->setColor(Qt::green);
    placeholders_->setMarkerSize(0);
    placeholders_->setBorderColor(Qt::transparent);
    placeholders_->setBrush(Qt::transparent);
    placeholders_->append({{0, 0}, {1, 50}});
    scatter_->setName("Series3");
    scatter_->setColor(Qt::yellow);
    scatter_->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    scatter_->setMarkerSize(markerSize);
    fit_->setName("fit");
    fit_->setPen(QPen(Qt::blue, 2));
    workingPoint_->setName("workingPoint");
    workingPoint_->setColor(Qt::blue);
    workingPoint_->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    workingPoint_->setMarkerSize(markerSize * 1.5);
    for (QXYSeries* s : {static_cast<QXYSeries*>(line_), static_cast<QXYSeries*>(placeholders_),
                         static_cast<QXYSeries*>(scatter_), static_cast<QXYSeries*>(fit_),
                         static_cast<QXYSeries*>(workingPoint_)})
        c->addSeries(s);

    y_->setTitleText(tr("Radiation count [CPS]"));
    y_->setLabelFormat("%g");
    xValues_->setLabelFormat("%g");
    xNames_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    c->addAxis(y_, Qt::AlignLeft);
    c->addAxis(xValues_, Qt::AlignBottom);
    for (QAbstractSeries* s : c->series()) {
        s->attachAxis(y_);
        s->attachAxis(xValues_);
    }
    setVariable(0);
}

void ScalarChart::setVariable(std::size_t variable) {
    const IndependentVariable& v = independentVariables.at(variable);
    chart()->setTitle(shownText(std::string(v.chartTitle)));
    const QString axisTitle = shownText(std::string(v.axisTitle));
    xValues_->setTitleText(axisTitle);
    xNames_->setTitleText(axisTitle);
    if (v.labelled == labelled_)
        return;
    // The axis that gives way stays ours (removeAxis hands it back).
    QAbstractAxis* gone = labelled_ ? static_cast<QAbstractAxis*>(xNames_) : xValues_;
    QAbstractAxis* comes = v.labelled ? static_cast<QAbstractAxis*>(xNames_) : xValues_;
    for (QAbstractSeries* s : chart()->series())
        s->detachAxis(gone);
    chart()->removeAxis(gone);
    gone->setParent(this);
    gone->hide();
    chart()->addAxis(comes, Qt::AlignBottom);
    comes->show();
    for (QAbstractSeries* s : chart()->series())
        s->attachAxis(comes);
    labelled_ = v.labelled;
    rescale();
}

void ScalarChart::plotPoint(const ChartPoint& point) {
    Results& results = lineChart_ ? lineResults_ : pointResults_;
    insertAscending(results.points, point);
    show(results);
    rescale();
}

void ScalarChart::clearResults() {
    for (Results* r : {&lineResults_, &pointResults_}) {
        r->points.clear();
        show(*r);
    }
    rescale();
}

void ScalarChart::showFit(const analysis::ScalarChartFit& fit) {
    QList<QPointF> curve;
    for (const auto& [x, y] : fit.curve)
        curve.append({x, y});
    fit_->replace(curve);
    workingPoint_->clear();
    if (fit.marked)
        workingPoint_->append(fit.marker.first, fit.marker.second);
    rescale();
}

void ScalarChart::show(Results& results) {
    QList<QPointF> points;
    for (const ChartPoint& p : results.points)
        points.append({p.x, p.y});
    results.series->clearPointsConfiguration();
    results.series->replace(points);
    for (qsizetype i = 0; i < qsizetype(results.points.size()); ++i)
        results.series->setPointConfiguration(int(i), QXYSeries::PointConfiguration::Color,
                                              qColor(results.points[std::size_t(i)].colour));
}

// The automatic axes: every point of the three series in view, the names of the listed
// items under their points.
void ScalarChart::rescale() {
    double xMin = 0, xMax = 1, yMin = 0, yMax = 50;
    for (const Results* r : {&lineResults_, &pointResults_})
        for (const ChartPoint& p : r->points) {
            xMin = std::min(xMin, p.x);
            xMax = std::max(xMax, p.x);
            yMin = std::min(yMin, p.y);
            yMax = std::max(yMax, p.y);
        }
    for (const QPointF& p : fit_->points())
        yMax = std::max(yMax, p.y());
    y_->setRange(yMin, yMax * 1.05);
    y_->applyNiceNumbers();
    if (!labelled_) {
        xValues_->setRange(xMin, xMax);
        xValues_->applyNiceNumbers();
        return;
    }
    for (const QString& label : xNames_->categoriesLabels())
        xNames_->remove(label);
    std::vector<const ChartPoint*> named;
    for (const Results* r : {&lineResults_, &pointResults_})
        for (const ChartPoint& p : r->points)
            named.push_back(&p);
    std::ranges::sort(named, {}, &ChartPoint::x);
    for (const ChartPoint* p : named) {
        const QString label = shownText(p->label);
        if (!xNames_->categoriesLabels().contains(label))
            xNames_->append(label, p->x);
    }
    xNames_->setStartValue(xMin - 0.5);
    xNames_->setRange(xMin - 0.5, xMax + 0.5);
}

void ScalarChart::renderInto(QPainter& painter, const QRectF& rect, const QString& result) {
    QRectF chartRect = rect;
    if (!result.isEmpty()) {
        // The result at a size readable on paper, a line or two under the chart.
        QFont font = painter.font();
        font.setPointSizeF(11);
        painter.setFont(font);
        const QFontMetricsF metrics(font, painter.device());
        const QRectF text = metrics.boundingRect(rect, Qt::TextWordWrap, result);
        chartRect.setBottom(rect.bottom() - text.height() - metrics.height());
        painter.drawText(QRectF(rect.left(), chartRect.bottom() + metrics.height() / 2, rect.width(),
                                text.height()),
                         Qt::TextWordWrap | Qt::AlignHCenter, result);
    }
    scene()->render(&painter, chartRect, chart()->geometry(), Qt::KeepAspectRatio);
}

} // namespace kavro
