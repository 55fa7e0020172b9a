#include "plot/Worksheet.h"

#include "analysis/PeakTable.h"
#include "plot/ShownText.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <algorithm>

namespace kavro {

namespace {

// Sizes as shares of the page's width, so a printer's 600 dpi and a PDF's 300 dpi agree.
constexpr double bodyFont = 0.016;
constexpr double headingFont = 0.022;
constexpr double lineGap = 0.35; // of a line's height, between blocks
constexpr double leastPlotShare = 0.3;

QFont sized(const QPainter& painter, double pixels, bool bold = false) {
    QFont font = painter.font();
    font.setPixelSize(std::max(1, int(pixels)));
    font.setBold(bold);
    return font;
}

// Writes wrapped text from `top` across the page; returns the height it took.
double paragraph(QPainter& painter, const QRectF& page, double top, const QString& text,
                 const QFont& font, int flags = Qt::AlignLeft) {
    painter.setFont(font);
    const QRectF room(page.left(), top, page.width(), page.bottom() - top);
    const QRectF used = painter.boundingRect(room, flags | Qt::TextWordWrap, text);
    painter.drawText(room, flags | Qt::TextWordWrap, text);
    return used.height();
}

struct Table {
    std::vector<std::vector<QString>> rows; // the headers first
};

Table peakTable(const WorksheetContent& c) {
    Table table;
    table.rows.emplace_back();
    for (const std::string& header : analysis::compactHeaders())
        table.rows.back().push_back(shownText(header));
    if (c.tableSpectrum < c.plot.spectra.size())
        for (const analysis::Peak& peak : c.plot.spectra[c.tableSpectrum].evaluation.peaks) {
            table.rows.emplace_back();
            for (const std::string& cell : analysis::compactRowTexts(peak, c.plot.decimalSeparator))
                table.rows.back().push_back(shownText(cell));
        }
    return table;
}

double tableHeight(const Table& table, const QFont& font) {
    return QFontMetricsF(font).height() * 1.3 * double(table.rows.size());
}

// Columns share the page by their widest text; the header row bold on a grey ground.
void paintTable(QPainter& painter, const QRectF& page, double top, const Table& table,
                const QFont& font) {
    const QFontMetricsF metrics(font);
    const double rowHeight = metrics.height() * 1.3;
    const std::size_t columns = table.rows.front().size();
    std::vector<double> widths(columns, 0.0);
    for (const auto& row : table.rows)
        for (std::size_t c = 0; c < columns; ++c)
            widths[c] = std::max(widths[c], metrics.horizontalAdvance(row[c]));
    double total = 0;
    for (double w : widths)
        total += w;
    const double spare = std::max(0.0, page.width() - total) / double(columns);
    QFont bold = font;
    bold.setBold(true);
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const double y = top + rowHeight * double(r);
        if (r == 0)
            painter.fillRect(QRectF(page.left(), y, page.width(), rowHeight),
                             QColor(225, 225, 225));
        painter.setFont(r == 0 ? bold : font);
        double x = page.left();
        for (std::size_t c = 0; c < columns; ++c) {
            const double w = widths[c] + spare;
            // The line's name to the left, figures to the right.
            const int align = (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
            painter.drawText(QRectF(x + spare / 4, y, w - spare / 2, rowHeight), align,
                             table.rows[r][c]);
            x += w;
        }
        painter.setPen(QPen(Qt::gray, 0));
        painter.drawLine(QPointF(page.left(), y + rowHeight), QPointF(page.right(), y + rowHeight));
        painter.setPen(Qt::black);
    }
}

QString resultsText(const WorksheetContent& c) {
    QStringList lines;
    if (c.tableSpectrum < c.plot.spectra.size())
        if (const std::string d = analysis::spacingText(c.plot.spectra[c.tableSpectrum].evaluation,
                                                        c.plot.decimalSeparator);
            !d.empty())
            lines << shownText(d);
    if (c.plot.transmission && c.plot.transmission->edge)
        lines << shownText(analysis::edgeText(*c.plot.transmission->edge, c.plot.decimalSeparator));
    if (!c.duaneHunt.isEmpty())
        lines << c.duaneHunt;
    return lines.join('\n');
}

} // namespace

void paintWorksheet(QPainter& painter, const QRectF& page, const WorksheetContent& c) {
    painter.save();
    painter.setPen(Qt::black);
    const QFont body = sized(painter, page.width() * bodyFont);
    const QFont heading = sized(painter, page.width() * headingFont, true);
    const double line = QFontMetricsF(body).height();
    double y = page.top();

    // Heading and date on one line.
    painter.setFont(heading);
    const QString date = QLocale().toString(c.date, QLocale::LongFormat);
    painter.drawText(QRectF(page.left(), y, page.width(), QFontMetricsF(heading).height()),
                     Qt::AlignLeft | Qt::AlignVCenter, c.heading);
    painter.setFont(body);
    painter.drawText(QRectF(page.left(), y, page.width(), QFontMetricsF(heading).height()),
                     Qt::AlignRight | Qt::AlignVCenter, date);
    y += QFontMetricsF(heading).height() + lineGap * line;
    painter.drawLine(QPointF(page.left(), y), QPointF(page.right(), y));
    y += lineGap * line;
    y += paragraph(painter, page, y, evaluationTitle(c.plot), sized(painter, line, true));
    y += paragraph(painter, page, y, c.conditions, body) + lineGap * line;

    // What goes below the plot, measured first so the plot takes the rest.
    const Table table = peakTable(c);
    const QString results = resultsText(c);
    const QRectF measure(page.left(), 0, page.width(), page.height());
    painter.setFont(body);
    const double resultsHeight =
        results.isEmpty() ? 0.0 : painter.boundingRect(measure, Qt::TextWordWrap, results).height();
    const double namesHeight = line * (1.5 + 1.8 * c.nameLines);
    const double below =
        tableHeight(table, body) + resultsHeight + namesHeight + 3 * lineGap * line;
    const double plotHeight = std::max(page.height() * leastPlotShare, page.bottom() - y - below);
    EvaluationPlotRequest plot = c.plot;
    // The picture's text (12 pixels of its 1000-pixel width) at the body's size, read at
    // arm's length like the table below it.
    plot.styleScale = page.width() / 750.0 * plot.styleScale;
    paintEvaluation(painter, QRectF(page.left(), y, page.width(), plotHeight), plot);
    y += plotHeight + lineGap * line;

    paintTable(painter, page, y, table, body);
    y += tableHeight(table, body) + lineGap * line;
    if (!results.isEmpty())
        y += paragraph(painter, page, y, results, body) + lineGap * line;

    // Lines for the students' names.
    painter.setFont(body);
    painter.drawText(QPointF(page.left(), y + line),
                     QCoreApplication::translate("Worksheet", "Names:"));
    y += 1.5 * line;
    painter.setPen(QPen(Qt::black, std::max(1.0, line / 14)));
    for (int i = 0; i < c.nameLines; ++i) {
        y += 1.8 * line;
        painter.drawLine(QPointF(page.left(), y), QPointF(page.right(), y));
    }
    painter.restore();
}

} // namespace kavro
