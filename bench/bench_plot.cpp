// The plot's drawing costs: one live reading, and a full repaint of a large plot area,
// unzoomed and at the deepest vertical zoom.
#include "core/Real6.h"
#include "gui/PlotPanel.h"
#include "gui/widgets/SpeedButton.h"
#include "plot/EvaluationPlot.h"
#include "scan/trecdata.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

using namespace kavro;

QApplication& app() {
    static int argc = 1;
    static char name[] = "bench_plot";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QApplication(argc, argv);
    }();
    return *instance;
}

// A 1920 x 1080 plot area showing a record whose 2600 positions are all measured.
struct LargePlot {
    QWidget window;
    QWidget* panel1 = new QWidget(&window);
    QWidget* panel4 = new QWidget(panel1);
    std::unique_ptr<PlotPanel> plot;
    trecdata record{1, 0, 2599, 0, 10};

    explicit LargePlot(bool lines, int zoomLevelY) {
        auto button = [&](const char* n) { return new SpeedButton(n, panel4); };
        auto* linebtn = button("linebtn");
        linebtn->setCheckable(true);
        linebtn->setChecked(!lines);
        panel1->setGeometry(0, 0, 2000, 1080 + 57 + 37);
        panel4->setGeometry(0, 1080 + 37, 2000, 57);
        window.resize(panel1->size());
        plot = std::make_unique<PlotPanel>(
            PlotControls{panel1, panel4, button("pointto"), button("zoomx"), button("zoomy"),
                         button("unzoomx"), button("unzoomy"), linebtn, new QLabel(panel4),
                         new QComboBox(panel4)},
            &window);
        for (int i = 0; i < sampleCount; ++i)
            record.storeReading(i, toReal6Clamped(20000 + 15000 * std::sin(i / 40.0)));
        record.setRangeChoice(10);
        record.viewZoomY = zoomLevelY;
        window.show();
        plot->setRecord(&record);
        plot->restoreView(record);
        plot->selectRegion();
        QApplication::processEvents();
    }
};

void BM_DrawSpanPerReading(benchmark::State& state) {
    app();
    LargePlot large(true, 0);
    int position = 0;
    for (auto _ : state) {
        large.plot->drawSpan(position, position);
        position = (position + 1) % sampleCount;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawSpanPerReading)->Unit(benchmark::kMicrosecond);

void BM_FullRepaint(benchmark::State& state) {
    app();
    LargePlot large(state.range(0) != 0, int(state.range(1)));
    for (auto _ : state)
        large.plot->repaintAll();
    state.SetLabel(std::string(state.range(0) ? "lines" : "points") + ", Y level " +
                   std::to_string(large.plot->zoom().levelY));
}
BENCHMARK(BM_FullRepaint)->Args({0, 0})->Args({1, 0})->Args({1, 7})->Unit(benchmark::kMillisecond);

} // namespace

// The evaluation's picture of a dense scan: 2,600 readings alternating between none and
// 1e5 cps, far more readings than the picture has columns. matplotlib draws the same curve
// as a PNG of the same size in 0.5 s (bench/bench_dense_picture.py measures both side by
// side); the goal is half that, and a window repaint under 50 ms.
EvaluationPlotRequest denseRequest() {
    EvaluatedSpectrum dense;
    dense.name = "dense.rtg";
    dense.spectrum.resolutionDeg = 0.05;
    for (int i = 0; i < 2600; ++i) {
        dense.spectrum.armAngleDeg.push_back(10 + 0.05 * i);
        dense.spectrum.rateCps.push_back(i % 2 ? 1e5 : 0.0);
    }
    EvaluationPlotRequest request;
    request.spectra.push_back(dense);
    request.axis = analysis::Axis::wavelength; // as kavro-cli analyse --plot draws it
    return request;
}

void BM_DenseEvaluationRepaint(benchmark::State& state) {
    app();
    const EvaluationPlotRequest request = denseRequest();
    QImage image(1100, 500, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        paintEvaluation(painter, QRectF(0, 0, 1100, 500), request);
    }
}
BENCHMARK(BM_DenseEvaluationRepaint)->Unit(benchmark::kMillisecond);

void BM_DenseEvaluationPng(benchmark::State& state) {
    app();
    const EvaluationPlotRequest request = denseRequest();
    const std::string path = "/tmp/kavro_bench_dense_" + std::to_string(getpid()) + ".png";
    std::string error;
    for (auto _ : state)
        if (!writeEvaluationPicture(path, request, error))
            state.SkipWithError(error.c_str());
    std::remove(path.c_str());
}
BENCHMARK(BM_DenseEvaluationPng)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
