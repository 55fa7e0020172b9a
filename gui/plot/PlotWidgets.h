#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

namespace kavro {

// The axis box: paints through the plot panel and empties the readout when the mouse
// moves over it.
class AxisPaintBox final : public QWidget {
    Q_OBJECT
public:
    AxisPaintBox(QWidget* parent, std::function<void(QPainter&)> paint);
signals:
    void mouseMoved();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    std::function<void(QPainter&)> paint_;
};

// The plot: as large as the zoomed plot, but it only shows its visible part from an image
// of that size, which the plot panel keeps drawn. It never erases behind itself.
class PlotPaintBox final : public QWidget {
    Q_OBJECT
public:
    PlotPaintBox(QWidget* parent, const QImage& visible);
    // Plot coordinates of the image's top-left pixel.
    void setImageOrigin(QPoint origin) { origin_ = origin; }
signals:
    void mouseMoved(QPoint at);
    void mouseReleased(Qt::MouseButton button, QPoint at);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const QImage& visible_;
    QPoint origin_;
};

// The zoom cursors: a magnifier marked with the axis it zooms ('X' or 'Y').
QCursor zoomCursor(char axis);

} // namespace kavro
