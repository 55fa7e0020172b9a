#include "cli/Command.h"
#include "cli/CommandArgs.h"
#include "cli/LoadScan.h"
#include "core/NumberText.h"
#include "plot/PlotPainter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <cstdlib>

namespace kavro::cli {

namespace {

constexpr std::string_view name = "plot";

// The main window's picture of a scan: the axis box with the plot area at (50, 20), at
// the record's own region and full scale, not zoomed. 1000 x 600 is the axis box of a
// window about 1080 pixels wide.
void drawPlot(trecdata& record, QImage& image, bool lineMode, char separator) {
    record.setRangeChoice(record.rangeChoice);
    const AxisBox box{image.width(), image.height(), image.width() - 80, image.height() - 37};
    const PlotView view{viewFrameOf(record), {}, box.outerWidth, box.outerHeight};
    image.fill(plotGreenColor());
    QPainter painter(&image);
    painter.setFont(axisFont());
    paintAxes(painter, record, view, box, false, separator);
    painter.translate(50, 20);
    std::vector<PlotPoint> buffer;
    paintVisiblePlot(painter, record, view, lineMode, buffer);
}

int runPlot(const std::vector<std::string>& args) {
    const auto parsed = parseCommandArgs(name, args, {{"--lines"}, {"--region"}}, 2, 2);
    if (!parsed)
        return exitUsage;
    const auto record = loadScanOrReport(name, parsed->operands[0]);
    if (!record)
        return exitFailure;
    if (const auto region = parsed->values.find("--region"); region != parsed->values.end()) {
        // As the region buttons do: 0 "All", 1..5 a region (beyond them the last one).
        const auto index = parseNumber(region->second, '.');
        if (!index || *index < 0 || *index > 5 || *index != int(*index)) {
            reportError(name, "--region " + region->second + ": expected 0 (all) to 5");
            return exitUsage;
        }
        record->selectRoi(int(*index) - 1);
    }
    // No display is needed for drawing into a picture.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt's notes about the missing session (runtime folder, fonts) are no news to a user.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "kavro-cli plot: %s\n", qPrintable(text));
    });
    static int argc = 1;
    static char arg0[] = "kavro-cli";
    static char* argv[] = {arg0, nullptr};
    QGuiApplication app(argc, argv);
    pinNumericLocale();
    QImage image(1000, 600, QImage::Format_RGB32);
    drawPlot(*record, image, parsed->flags.count("--lines") != 0, localeDecimalSeparator());
    const QString out = QString::fromStdString(parsed->operands[1]);
    if (!image.save(out, "PNG")) {
        reportError(name, parsed->operands[1] + ": cannot write the picture");
        return exitFailure;
    }
    return 0;
}

const CommandRegistration registration{
    {name,
     "FILE.rtg OUT.png [--lines] [--region N]    draw a scan as the main window shows it (points, "
     "or joined; all or region N)",
     runPlot}};

} // namespace

} // namespace kavro::cli
