#include "cli/Command.h"
#include "cli/CommandArgs.h"
#include "cli/LoadScan.h"
#include "core/Elements.h"
#include "core/NumberText.h"
#include "core/ReplaceFile.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace kavro::cli {

namespace {

constexpr std::string_view name = "plot";

// Counting rate against angle in the program's plot colours, for a scan run without a
// display. Draws what was measured, widened to whole degrees.
struct PlotFrame {
    std::int32_t firstPos;
    std::int32_t lastPos;
    double fullScale;
};

PlotFrame frameOf(const trecdata& record) {
    std::int32_t first = -1;
    std::int32_t last = -1;
    double peak = 0;
    for (std::int32_t i = 0; i < sampleCount; ++i) {
        const std::int32_t p = record.positionOf(i);
        if (p > record.endPos || !record.isMeasured(p))
            continue;
        if (first < 0)
            first = p;
        last = p;
        peak = std::max(peak, record.averageAt(p));
    }
    if (first < 0) {
        first = record.startPos;
        last = record.endPos;
    }
    first = first / 20 * 20;
    last = (last + 19) / 20 * 20;
    if (last <= first)
        last = first + 20;
    const auto scale = std::find_if(fullScaleCps.begin(), fullScaleCps.end(),
                                    [&](int cps) { return cps >= peak; });
    return {first, last, double(scale == fullScaleCps.end() ? fullScaleCps.back() : *scale)};
}

int tickDegrees(std::int32_t spanPositions) {
    for (int step : {1, 2, 5, 10, 20})
        if (spanPositions / 20 / step <= 15)
            return step;
    return 30;
}

void drawPlot(const trecdata& record, QImage& image, char separator) {
    const PlotFrame frame = frameOf(record);
    const QColor green(plotGreen.red, plotGreen.green, plotGreen.blue);
    const QColor lime(0, 255, 0);
    image.fill(green);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(lime);
    QFont font = painter.font();
    font.setPixelSize(14);
    painter.setFont(font);

    const QRectF area(80, 40, image.width() - 110, image.height() - 100);
    const auto xOf = [&](double pos) {
        return area.left() +
               (pos - frame.firstPos) * area.width() / (frame.lastPos - frame.firstPos);
    };
    const auto yOf = [&](double rate) {
        return area.bottom() - std::min(rate, frame.fullScale) * area.height() / frame.fullScale;
    };
    painter.drawRect(area);

    const int step = tickDegrees(frame.lastPos - frame.firstPos);
    for (std::int32_t deg = frame.firstPos / 20; deg * 20 <= frame.lastPos; ++deg) {
        if (deg % step != 0)
            continue;
        const double x = xOf(deg * 20);
        painter.drawLine(QPointF(x, area.bottom()), QPointF(x, area.bottom() + 6));
        painter.drawText(QRectF(x - 40, area.bottom() + 8, 80, 20), Qt::AlignHCenter,
                         QString::number(deg));
    }
    for (int i = 0; i <= 5; ++i) {
        const double rate = frame.fullScale * i / 5;
        const double y = yOf(rate);
        painter.drawLine(QPointF(area.left() - 6, y), QPointF(area.left(), y));
        painter.drawText(QRectF(0, y - 10, area.left() - 10, 20), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(rate));
    }
    painter.drawText(QRectF(area.left(), area.bottom() + 30, area.width(), 20), Qt::AlignHCenter,
                     "angle (deg)");
    painter.drawText(QRectF(0, 10, area.left() - 10, 24), Qt::AlignRight, "cps");
    painter.drawText(QRectF(area.left(), 10, area.width(), 24), Qt::AlignLeft,
                     QString::fromStdString(record.comment));
    painter.drawText(
        QRectF(area.left(), 10, area.width(), 24), Qt::AlignRight,
        QString::fromStdString("step " + formatFixed(record.angularStep / 20.0, 2, separator) +
                               " deg, dwell " + formatFixed(record.dwellTime / 10.0, 1, separator) +
                               " s"));

    QPainterPath curve;
    bool inLine = false;
    for (std::int32_t p = frame.firstPos; p <= frame.lastPos; ++p) {
        const double rate = record.averageAt(p);
        if (rate < 0 || p % std::max(record.angularStep, 1) != 0) {
            inLine = inLine && rate >= 0;
            continue;
        }
        const QPointF point(xOf(p), yOf(rate));
        if (inLine)
            curve.lineTo(point);
        else
            curve.moveTo(point);
        inLine = true;
    }
    painter.drawPath(curve);
}

int runPlot(const std::vector<std::string>& args) {
    const auto parsed = parseCommandArgs(name, args, {}, 2, 2);
    if (!parsed)
        return exitUsage;
    const auto record = loadScanOrReport(name, parsed->operands[0]);
    if (!record)
        return exitFailure;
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
    drawPlot(*record, image, localeDecimalSeparator());
    // Saved like every other file, so a full disk leaves no cut picture behind.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        reportError(name, "cannot encode the picture");
        return exitFailure;
    }
    const FileOutcome outcome = replaceFile(
        parsed->operands[1],
        std::span(reinterpret_cast<const std::uint8_t*>(png.constData()), std::size_t(png.size())));
    if (!outcome) {
        reportError(name, outcome.error);
        return exitFailure;
    }
    return exitDone;
}

const CommandRegistration registration{{name, "FILE.rtg OUT.png",
                                        "draw a scan's counting rate against angle as a picture",
                                        "", runPlot}};

} // namespace

} // namespace kavro::cli
