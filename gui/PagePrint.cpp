#include "gui/PagePrint.h"

#include "core/ReplaceFile.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace kavro {

std::optional<std::string>
printPage(QPrinter& printer, const std::function<void(QPainter&, const QRect& printable)>& paint) {
    QPainter painter;
    if (printer.outputFormat() != QPrinter::PdfFormat) {
        if (!painter.begin(&printer))
            return std::string();
        paint(painter, printer.pageLayout().paintRectPixels(printer.resolution()));
        return painter.end() ? std::nullopt : std::optional<std::string>(std::string());
    }
    const std::string path = printer.outputFileName().toStdString();
    // A refused file is known before the drawing.
    if (const FileOutcome writable = checkReplaceable(path); !writable)
        return writable.error;
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setResolution(printer.resolution());
        pdf.setPageLayout(printer.pageLayout());
        pdf.setTitle(printer.docName());
        pdf.setCreator(printer.creator());
        if (!painter.begin(&pdf))
            return "cannot draw the page for " + path;
        paint(painter, pdf.pageLayout().paintRectPixels(pdf.resolution()));
        if (!painter.end())
            return "cannot draw the page for " + path;
    }
    const FileOutcome written =
        replaceFile(path, std::string_view(bytes.constData(), std::size_t(bytes.size())));
    return written ? std::nullopt : std::optional<std::string>(written.error);
}

} // namespace kavro
