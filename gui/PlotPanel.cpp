#include "gui/PlotPanel.h"

#include <QScrollArea>
#include <QWidget>

namespace kavro {

PlotPanel::PlotPanel(const PlotControls& controls, QObject* parent)
    : QObject(parent), controls_(controls), axisBox_(new QWidget(controls.panel1)),
      plotArea_(new QScrollArea(controls.panel1)) {
    axisBox_->setObjectName("PaintBox2");
    plotArea_->setObjectName("ScrollBox1");
    auto* plot = new QWidget;
    plot->setObjectName("PaintBox1");
    plotArea_->setWidget(plot);
    controls.panel4->raise();
}

void PlotPanel::setRecord(trecdata*) {}
void PlotPanel::storeView(trecdata&) const {}
void PlotPanel::restoreView(const trecdata&) {}
void PlotPanel::resetView() {}
void PlotPanel::selectRegion() {}
void PlotPanel::rangeChange(bool) {}
void PlotPanel::drawSpan(int, int) {}
void PlotPanel::repaintAll() {}
void PlotPanel::repaintHeader() {}

void PlotPanel::layoutPlotArea() {
    const QWidget* panel = controls_.panel1;
    axisBox_->setGeometry(0, 0, panel->width(), panel->height() - controls_.panel4->height());
    plotArea_->setGeometry(50, 20, panel->width() - 80,
                           panel->height() - controls_.panel4->height() - 15 - 2 * 11);
}

} // namespace kavro
