#include "cli/Command.h"
#include "cli/CommandArgs.h"
#include "cli/LoadScan.h"
#include "cli/PictureApplication.h"
#include "core/NumberText.h"
#include "core/ReplaceFile.h"
#include "plot/PlotPainter.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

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
    OptionSpec spec;
    spec.flags = {"--lines"};
    spec.valueOptions = {"--region"};
    const auto parsed = parseCommandArgs(name, args, spec, 2, 2);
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
    PictureApplication app(name);
    QImage image(1000, 600, QImage::Format_RGB32);
    drawPlot(*record, image, parsed->flags.count("--lines") != 0, localeDecimalSeparator());
    // Saved like every other file, so a full disk leaves no cut picture behind.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        reportError(name, "cannot encode the picture");
        return exitFailure;
    }
    const FileOutcome outcome = replaceFile(
        parsed->operands[1], std::string_view(png.constData(), std::size_t(png.size())));
    if (!outcome) {
        reportError(name, outcome.error);
        return exitFailure;
    }
    return exitDone;
}

const CommandRegistration registration{
    {name, "[--lines] [--region N] FILE.rtg OUT.png", "draw a scan as the main window shows it",
     "--lines      join the measured points (default: a point each)\n"
     "--region N   region N (1 to 5), or 0 for the whole record (the default)\n",
     runPlot}};

} // namespace

} // namespace kavro::cli
