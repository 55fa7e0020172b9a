#include "cli/Command.h"
#include "cli/CommandArgs.h"
#include "cli/LoadScan.h"
#include "cli/PictureApplication.h"
#include "core/NumberText.h"
#include "core/ReplaceFile.h"
#include "plot/PlotPainter.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

namespace kavro::cli {

namespace {

constexpr std::string_view name = "plot";

// The main window's picture of a scan: the axis box with the plot area at (50, 20), at
// the record's own region and full scale, not zoomed. 1000 x 600 is the axis box of a
// window about 1080 pixels wide.
void drawPlot(trecdata& record, QPainter& painter, QSize size, bool lineMode, char separator) {
    record.setRangeChoice(record.rangeChoice);
    const AxisBox box{size.width(), size.height(), size.width() - 80, size.height() - 37};
    const PlotView view{viewFrameOf(record), {}, box.outerWidth, box.outerHeight};
    painter.fillRect(QRect(QPoint(0, 0), size), plotGreenColor());
    painter.setFont(axisFont());
    paintAxes(painter, record, view, box, false, separator);
    painter.translate(50, 20);
    std::vector<PlotPoint> buffer;
    paintVisiblePlot(painter, record, view, lineMode, buffer);
}

// The picture in the format its name asks for; empty when it could not be made.
QByteArray encodePlot(const QString& kind, trecdata& record, bool lineMode, char separator) {
    const QSize size(1000, 600);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPainter painter;
    if (kind == "png") {
        QImage image(size, QImage::Format_RGB32);
        painter.begin(&image);
        drawPlot(record, painter, size, lineMode, separator);
        painter.end();
        return image.save(&buffer, "PNG") ? bytes : QByteArray();
    }
    if (kind == "svg") {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle("kavro scan");
        if (!painter.begin(&svg))
            return {};
        drawPlot(record, painter, size, lineMode, separator);
        return painter.end() ? bytes : QByteArray();
    }
    // A page of the picture's own size, a point to the pixel.
    QPdfWriter pdf(&buffer);
    pdf.setResolution(72);
    pdf.setPageSize(QPageSize(QSizeF(size), QPageSize::Point));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setTitle("kavro scan");
    if (!painter.begin(&pdf))
        return {};
    drawPlot(record, painter, size, lineMode, separator);
    return painter.end() ? bytes : QByteArray();
}

int runPlot(const std::vector<std::string>& args) {
    OptionSpec spec;
    spec.flags = {"--lines"};
    spec.valueOptions = {"--region"};
    const auto parsed = parseCommandArgs(name, args, spec, 2, 2);
    if (!parsed)
        return exitUsage;
    const std::string& out = parsed->operands[1];
    const QString kind = QFileInfo(QString::fromStdString(out)).suffix().toLower();
    if (kind != "png" && kind != "svg" && kind != "pdf") {
        reportError(name, out + ": the picture must be a .png, .svg or .pdf file");
        return exitFailure;
    }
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
    // Made in memory and saved like every other file, so a full disk leaves no cut picture.
    const QByteArray picture =
        encodePlot(kind, *record, parsed->flags.count("--lines") != 0, localeDecimalSeparator());
    if (picture.isEmpty()) {
        reportError(name, "cannot draw the picture for " + out);
        return exitFailure;
    }
    const FileOutcome outcome =
        replaceFile(out, std::string_view(picture.constData(), std::size_t(picture.size())));
    if (!outcome) {
        reportError(name, outcome.error);
        return exitFailure;
    }
    return exitDone;
}

const CommandRegistration registration{
    {name, "[--lines] [--region N] FILE.rtg OUT.png|.svg|.pdf",
     "draw a scan as the main window shows it",
     "--lines      join the measured points (default: a point each)\n"
     "--region N   region N (1 to 5), or 0 for the whole record (the default)\n",
     runPlot}};

} // namespace

} // namespace kavro::cli
