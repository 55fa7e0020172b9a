#include "gui/plot/PlotWidgets.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace kavro {

AxisPaintBox::AxisPaintBox(QWidget* parent, std::function<void(QPainter&)> paint)
    : QWidget(parent), paint_(std::move(paint)) {
    setObjectName("PaintBox2");
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void AxisPaintBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint_(painter);
}

void AxisPaintBox::mouseMoveEvent(QMouseEvent*) {
    emit mouseMoved();
}

PlotPaintBox::PlotPaintBox(QWidget* parent, const QImage& visible)
    : QWidget(parent), visible_(visible) {
    setObjectName("PaintBox1");
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PlotPaintBox::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect rect = event->rect();
    painter.drawImage(rect.topLeft(), visible_, rect.translated(-origin_));
}

void PlotPaintBox::mouseMoveEvent(QMouseEvent* event) {
    emit mouseMoved(event->position().toPoint());
}

void PlotPaintBox::mouseReleaseEvent(QMouseEvent* event) {
    emit mouseReleased(event->button(), event->position().toPoint());
}

QCursor zoomCursor(char axis) {
    QPixmap image(32, 32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const auto& [colour, width] : {std::pair{QColor(Qt::black), 4}, {QColor(Qt::white), 2}}) {
        painter.setPen(QPen(colour, width));
        painter.drawEllipse(QRectF(2, 2, 18, 18));
        painter.setPen(QPen(colour, width + 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(18, 18), QPointF(29, 29));
    }
    QFont font = painter.font();
    font.setPixelSize(13);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(2, 2, 18, 18), Qt::AlignCenter, QString(QChar(axis)));
    painter.end();
    return QCursor(image, 11, 11);
}

} // namespace kavro
