#include "plot/SvgPicture.h"

namespace kavro {

bool svgPicturesAvailable() {
    return false;
}

bool drawSvg(QIODevice&, const QRectF&, const QString&, const std::function<void(QPainter&)>&) {
    return false;
}

} // namespace kavro
