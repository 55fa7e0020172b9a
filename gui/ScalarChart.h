#pragma once

#include "analysis/ScalarChartFit.h"
#include "scalar/ScalarChartData.h"

#include <QChartView>
#include <vector>

class QCategoryAxis;
class QLineSeries;
class QPainter;
class QScatterSeries;
class QValueAxis;
class QXYSeries;

namespace kavro {

// The scalar window's chart: the results as a red line (Series1) or as yellow points
// (Series3), each point in the colour of its row's filter, and two invisible points
// (Series2) that keep the axes at least 0 to 1 and 0 to 50 cps; after them the fit of the
// experiment the variable belongs to.
class ScalarChart : public QChartView { // objectName "wykr"
    Q_OBJECT
public:
    explicit ScalarChart(QWidget* parent);

    // Titles and the bottom axis for an item of independentVariables.
    void setVariable(std::size_t variable);
    // Results drawn by the line series from now on, else by the point series.
    void setLineChart(bool line) { lineChart_ = line; }
    // One result, in ascending order of X among those of its series.
    void plotPoint(const ChartPoint& point);
    // The results go; the placeholders stay.
    void clearResults();
    // The experiment's fit over the points (a blue line, the working point marked); an
    // empty curve removes it.
    void showFit(const analysis::ScalarChartFit& fit);
    // The chart as one page on the painter's device, within rect, with the fit's result
    // line under it where there is one.
    void renderInto(QPainter& painter, const QRectF& rect, const QString& result = {});

private:
    struct Results {
        QXYSeries* series;
        std::vector<ChartPoint> points;
    };
    void show(Results& results);
    void rescale();

    QLineSeries* line_;
    QScatterSeries* placeholders_;
    QScatterSeries* scatter_;
    QLineSeries* fit_;
    QScatterSeries* workingPoint_;
    Results lineResults_, pointResults_;
    QValueAxis* xValues_;
    QCategoryAxis* xNames_;
    QValueAxis* y_;
    bool lineChart_ = false;
    bool labelled_ = false;
};

} // namespace kavro
