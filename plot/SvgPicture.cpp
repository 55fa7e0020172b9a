#include "plot/SvgPicture.h"

#include <QPainter>
#include <QSvgGenerator>

namespace kavro {

bool svgPicturesAvailable() {
    return true;
}

bool drawSvg(QIODevice& device, const QRectF& area, const QString& title,
             const std::function<void(QPainter&)>& paint) {
    QSvgGenerator svg;
    svg.setOutputDevice(&device);
    svg.setSize(area.size().toSize());
    svg.setViewBox(area);
    svg.setTitle(title);
    QPainter painter;
    if (!painter.begin(&svg))
        return false;
    paint(painter);
    return painter.end();
}

} // namespace kavro
