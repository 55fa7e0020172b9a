#pragma once

#include "core/Real6.h"
#include "gui/PlotPanel.h"
#include "gui/widgets/SpeedButton.h"
#include "plot/PlotPainter.h"
#include "scan/trecdata.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <memory>

namespace kavro::test {

// The plot in a window of its own, with the controls the main window would hand it; the
// plot area's client is cw x ch pixels.
struct PlotHarness {
    QWidget window;
    QWidget* panel1 = new QWidget(&window);
    QWidget* panel4 = new QWidget(panel1);
    SpeedButton* pointto = new SpeedButton("pointto", panel4);
    SpeedButton* zoomx = new SpeedButton("zoomx", panel4);
    SpeedButton* zoomy = new SpeedButton("zoomy", panel4);
    SpeedButton* unzoomx = new SpeedButton("unzoomx", panel4);
    SpeedButton* unzoomy = new SpeedButton("unzoomy", panel4);
    SpeedButton* linebtn = new SpeedButton("linebtn", panel4);
    QLabel* coords = new QLabel(panel4);
    QComboBox* range = new QComboBox(panel4);
    std::unique_ptr<PlotPanel> plot;

    PlotHarness(int cw, int ch) {
        range->addItems({"auto", "50 cps", "100 cps", "200 cps", "500 cps", "1000 cps", "2000 cps",
                         "5000 cps", "10000 cps", "20000 cps", "50000 cps"});
        linebtn->setCheckable(true);
        linebtn->setChecked(true); // points
        window.resize(cw + 80, ch + 57 + 37);
        panel1->setGeometry(0, 0, cw + 80, ch + 57 + 37);
        panel4->setGeometry(0, ch + 37, cw + 80, 57);
        plot = std::make_unique<PlotPanel>(PlotControls{panel1, panel4, pointto, zoomx, zoomy,
                                                        unzoomx, unzoomy, linebtn, coords, range},
                                           &window);
        window.show();
        QApplication::processEvents();
    }

    // What the main window does to show a record.
    void show(trecdata& record) {
        plot->setRecord(&record);
        plot->restoreView(record);
        range->setCurrentIndex(record.rangeChoice);
        plot->selectRegion();
        plot->rangeChange(false);
        QApplication::processEvents();
    }
    void chooseRange(int index) {
        range->setCurrentIndex(index);
        emit range->activated(index);
    }
    QWidget* plotWidget() { return window.findChild<QWidget*>("PaintBox1"); }
    const QImage& image() { return plot->plotImage(); }
    bool lime(int x, int y) { return image().pixelColor(x, y) == limeColor; }
};

inline Real6 cps(double v) {
    return toReal6(v).value();
}

// Marks one sample measured at the given rate, nothing around it.
inline void measure(trecdata& r, std::int32_t position, double rate) {
    r.samples[r.sampleIndex(position)] = Sample{cps(rate), 1, 0};
}

} // namespace kavro::test
