#pragma once

#include <QRectF>
#include <functional>

class QIODevice;
class QPainter;

namespace kavro {

// SVG drawings through Qt SVG. A build without it (Windows, where Debian's archive lacks Qt
// SVG's sources) offers PNG and PDF only and says so.
bool svgPicturesAvailable();
// Paints `area` through `paint` as an SVG drawing into device; false when it could not.
bool drawSvg(QIODevice& device, const QRectF& area, const QString& title,
             const std::function<void(QPainter&)>& paint);

} // namespace kavro
