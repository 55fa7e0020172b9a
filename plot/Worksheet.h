#pragma once

// The evaluation as one page for a class: heading, date, scan conditions, the plot with its
// labelled peaks, the peak table with uncertainties, d and the edge, and lines for the
// students' names. Drawn with QPainter for a printer or a PDF file.

#include "plot/EvaluationPlot.h"

#include <QDate>
#include <QRectF>
#include <QString>

class QPainter;

namespace kavro {

struct WorksheetContent {
    QString heading; // the school, class or teacher line
    QDate date;
    QString conditions; // how the scan was made
    EvaluationPlotRequest plot;
    std::size_t tableSpectrum = 0; // whose peaks the table lists
    QString duaneHunt;             // each scan's continuum limit and h, as the window has them
    int nameLines = 4;
};

// Fills `page` (device pixels of the printable area) from top to bottom; the plot takes
// what the texts leave.
void paintWorksheet(QPainter& painter, const QRectF& page, const WorksheetContent& content);

} // namespace kavro
