#include "gui/PlotPanel.h"

#include "core/NumberText.h"
#include "gui/plot/PlotWidgets.h"
#include "gui/widgets/NumberField.h"
#include "gui/widgets/SpeedButton.h"
#include "plot/PlotPainter.h"
#include "scan/trecdata.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

namespace kavro {

PlotPanel::PlotPanel(const PlotControls& controls, QObject* parent)
    : QObject(parent), c_(controls) {
    axisBox_ = new AxisPaintBox(c_.panel1, [this](QPainter& p) { paintAxesOn(p); });
    scrollBox_ = new QScrollArea(c_.panel1);
    scrollBox_->setObjectName("ScrollBox1");
    scrollBox_->setFrameShape(QFrame::NoFrame);
    scrollBox_->setWidgetResizable(false);
    QPalette palette = scrollBox_->palette();
    palette.setColor(QPalette::Window, plotGreenColor());
    scrollBox_->setPalette(palette);
    scrollBox_->viewport()->setAutoFillBackground(false);
    plot_ = new PlotPaintBox(nullptr, image_);
    scrollBox_->setWidget(plot_);
    scrollBox_->horizontalScrollBar()->setSingleStep(1);
    scrollBox_->verticalScrollBar()->setSingleStep(1);
    scrollBox_->viewport()->installEventFilter(this);
    c_.panel1->installEventFilter(this);
    c_.panel4->raise();

    modes_ = new QButtonGroup(this);
    for (SpeedButton* b : {c_.pointto, c_.zoomx, c_.zoomy}) {
        b->setCheckable(true);
        modes_->addButton(b);
    }
    c_.pointto->setChecked(true);
    c_.linebtn->setCheckable(true);

    connect(axisBox_, &AxisPaintBox::mouseMoved, c_.coords, &QLabel::clear);
    connect(plot_, &PlotPaintBox::mouseMoved, this, &PlotPanel::plotMouseMoved);
    connect(plot_, &PlotPaintBox::mouseReleased, this, &PlotPanel::plotMouseReleased);
    connect(scrollBox_->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &PlotPanel::scrolled);
    connect(scrollBox_->verticalScrollBar(), &QScrollBar::valueChanged, this, &PlotPanel::scrolled);
    connect(c_.pointto, &QAbstractButton::clicked, this, [this] { plot_->unsetCursor(); });
    connect(c_.zoomx, &QAbstractButton::clicked, this, [this] {
        if (c_.zoomx->isChecked())
            plot_->setCursor(zoomCursor('X'));
    });
    connect(c_.zoomy, &QAbstractButton::clicked, this, [this] {
        if (c_.zoomy->isChecked())
            plot_->setCursor(zoomCursor('Y'));
    });
    connect(c_.unzoomx, &QAbstractButton::clicked, this,
            [this] { applyButtons(zoomStepX(zoom_, zoomContext(), image_.width() / 2, -1)); });
    connect(c_.unzoomy, &QAbstractButton::clicked, this, [this] {
        applyButtons(zoomStepY(zoom_, zoomContext(), image_.height() / 2, false, -1));
    });
    connect(c_.linebtn, &QAbstractButton::clicked, this, [this] {
        renderPlot();
        plot_->update();
    });
    connect(c_.range, &QComboBox::activated, this, [this] { rangeChange(true); });
    layoutPlotArea();
}

PlotPanel::~PlotPanel() = default;

void PlotPanel::setRecord(trecdata* record) {
    record_ = record;
}

void PlotPanel::storeView(trecdata& record) const {
    record.viewZoomX = zoom_.levelX;
    record.viewZoomY = zoom_.levelY;
    record.viewHRange = zoom_.hRange;
    record.viewVRange = zoom_.vRange;
    record.viewHPos = zoom_.hPos;
    record.viewVPos = zoom_.vPos;
}

void PlotPanel::restoreView(const trecdata& record) {
    zoom_ = {record.viewZoomX, record.viewZoomY,  record.viewHRange,
             record.viewHPos,  record.viewVRange, record.viewVPos};
    c_.zoomx->setEnabled(zoom_.levelX < record.zoomLimitX());
    c_.unzoomx->setEnabled(zoom_.levelX > 0);
    c_.unzoomy->setEnabled(zoom_.levelY > 0);
    c_.pointto->setEnabled(true);
    pressPointto();
    applyZoom();
}

void PlotPanel::resetView() {
    zoom_ = {};
    for (SpeedButton* b : {c_.zoomx, c_.unzoomx, c_.zoomy, c_.unzoomy, c_.pointto})
        b->setEnabled(false);
    pressPointto();
    c_.coords->clear();
    applyZoom();
    repaintAll();
}

void PlotPanel::selectRegion() {
    if (!record_)
        return;
    {
        auto guard = record_->lock();
        const int limitY = std::min<int>(record_->scaleIndex, maxZoomLevelY);
        zoom_.levelY = std::clamp(record_->viewZoomY, 0, limitY);
        zoom_.vRange = zoomRangeY[zoom_.levelY];
        // A region is shown whole: the X zoom starts again from level 0.
        zoom_.levelX = 0;
        zoom_.hRange = 0;
        zoom_.hPos = 0;
        c_.zoomx->setEnabled(record_->zoomLimitX() > 0);
        c_.unzoomx->setEnabled(false);
        c_.zoomy->setEnabled(zoom_.levelY < limitY);
        c_.unzoomy->setEnabled(zoom_.levelY > 0);
        if (record_->rangeChoice == 0)
            record_->setRangeChoice(0);
    }
    repaintAll();
}

void PlotPanel::rangeChange(bool bySender) {
    const int index = c_.range->currentIndex();
    if (record_ && bySender) {
        auto guard = record_->lock();
        record_->setRangeChoice(std::uint8_t(std::max(index, 0)));
    }
    applyButtons(zoomStepY(zoom_, zoomContext(), 0, true, 0));
    if (record_ && bySender)
        emit rangeChosen(index);
    repaintAll();
}

void PlotPanel::drawSpan(int first, int last) {
    if (!record_)
        return;
    auto guard = record_->lock();
    drawSpanLocked(first, last);
}

void PlotPanel::drawSpanLocked(int first, int last) {
    QPainter painter(&image_);
    painter.translate(-zoom_.hPos, -zoom_.vPos);
    const auto [left, right] = drawCurveSpan(painter, *record_, viewLocked(), first, last,
                                             {lineMode(), true, limeColor, curveWidth_}, points_);
    if (left <= right)
        plot_->update(left, zoom_.vPos, right - left + 1, image_.height());
}

void PlotPanel::setCurveWidth(int pixels) {
    curveWidth_ = std::max(1, pixels); // from the next drawing on
}

void PlotPanel::repaintAll() {
    applyZoom();
    renderPlot();
    plot_->update();
    axisBox_->update();
}

void PlotPanel::repaintHeader() {
    axisBox_->update(50, 0, axisBox_->width() - 50, 21);
}

void PlotPanel::layoutPlotArea() {
    const int w = c_.panel1->width();
    const int h = c_.panel1->height() - c_.panel4->height();
    axisBox_->setGeometry(0, 0, w, h);
    scrollBox_->setGeometry(50, 20, std::max(w - 80, 1),
                            std::max(h - 15 - 2 * axisFont().pixelSize(), 1));
}

void PlotPanel::paintPage(QPainter& painter, const QString& title,
                          const QStringList& commentLines) {
    if (!record_)
        return;
    auto guard = record_->lock();
    PagePlot page;
    page.record = record_;
    page.view = viewLocked();
    page.view.clientWidth = scrollBox_->width();
    page.view.clientHeight = scrollBox_->height();
    page.box = {axisBox_->width(), axisBox_->height(), scrollBox_->width(), scrollBox_->height()};
    page.title = title;
    page.commentLines = commentLines;
    page.lineMode = lineMode();
    page.decimalSeparator = shownDecimalSeparator();
    kavro::paintPage(painter, page);
}

bool PlotPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        if (watched == c_.panel1) {
            layoutPlotArea();
        } else if (!applying_) {
            // The plot area changed size: new vertical scale, new picture.
            applyButtons(zoomStepY(zoom_, zoomContext(), 0, false, 0));
            repaintAll();
        }
    }
    return QObject::eventFilter(watched, event);
}

PlotView PlotPanel::viewLocked() const {
    PlotView v;
    v.frame = viewFrameOf(*record_);
    v.zoom = zoom_;
    v.clientWidth = std::max(image_.width(), 1);
    v.clientHeight = std::max(image_.height(), 1);
    return v;
}

bool PlotPanel::lineMode() const {
    return !c_.linebtn->isChecked();
}

ZoomContext PlotPanel::zoomContext() const {
    ZoomContext context;
    if (record_) {
        auto guard = record_->lock();
        context.frame = viewFrameOf(*record_);
    }
    const QSize client = scrollBox_->viewport()->size();
    context.clientWidth = std::max(client.width(), 1);
    context.clientHeight = std::max(client.height(), 1);
    return context;
}

// Sizes the plot for the zoom and sets the scroll bars; the image follows the visible part.
void PlotPanel::applyZoom() {
    applying_ = true;
    c_.zoomx->setTag(zoom_.levelX);
    c_.zoomy->setTag(zoom_.levelY);
    plot_->resize(std::max(zoom_.hRange, 1), std::max(zoom_.vRange, 1));
    // The scroll bars take room from the plot area once the plot is larger than it.
    const QSize viewport = scrollBox_->viewport()->size();
    plot_->resize(std::max(zoom_.hRange, viewport.width()),
                  std::max(zoom_.vRange, viewport.height()));
    scrollBox_->horizontalScrollBar()->setValue(zoom_.hPos);
    scrollBox_->verticalScrollBar()->setValue(zoom_.vPos);
    zoom_.hPos = scrollBox_->horizontalScrollBar()->value();
    zoom_.vPos = scrollBox_->verticalScrollBar()->value();
    const QSize visible = scrollBox_->viewport()->size();
    if (image_.size() != visible)
        image_ = QImage(visible.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    plot_->setImageOrigin(QPoint(zoom_.hPos, zoom_.vPos));
    applying_ = false;
}

void PlotPanel::renderPlot() {
    QPainter painter(&image_);
    if (!record_) {
        painter.fillRect(image_.rect(), plotGreenColor());
        return;
    }
    auto guard = record_->lock();
    paintVisiblePlot(painter, *record_, viewLocked(), lineMode(), points_, curveWidth_);
}

void PlotPanel::applyButtons(const ZoomButtons& b) {
    const auto set = [](SpeedButton* button, const std::optional<bool>& enabled) {
        if (enabled)
            button->setEnabled(*enabled);
    };
    set(c_.zoomx, b.zoomxEnabled);
    set(c_.unzoomx, b.unzoomxEnabled);
    set(c_.zoomy, b.zoomyEnabled);
    set(c_.unzoomy, b.unzoomyEnabled);
    if (b.pressPointto)
        pressPointto();
    if (b.repaint)
        repaintAll();
}

void PlotPanel::pressPointto() {
    c_.pointto->setChecked(true);
    plot_->unsetCursor();
}

void PlotPanel::paintAxesOn(QPainter& painter) {
    painter.fillRect(axisBox_->rect(), plotGreenColor());
    if (!record_)
        return;
    painter.setFont(axisFont());
    auto guard = record_->lock();
    const AxisBox box{axisBox_->width(), axisBox_->height(), scrollBox_->width(),
                      scrollBox_->height()};
    paintAxes(painter, *record_, viewLocked(), box, false, shownDecimalSeparator());
}

void PlotPanel::plotMouseMoved(QPoint at) {
    if (!record_ || !c_.pointto->isChecked())
        return;
    auto guard = record_->lock();
    const std::int32_t p = readoutPosition(viewLocked(), at.x());
    c_.coords->setText(
        QString::fromStdString(readoutText(p, record_->averageAt(p), shownDecimalSeparator())));
}

void PlotPanel::plotMouseReleased(Qt::MouseButton button, QPoint at) {
    const int cw = image_.width();
    const int ch = image_.height();
    if (button == Qt::RightButton) {
        if (c_.zoomx->isChecked() && c_.unzoomx->isEnabled())
            applyButtons(zoomStepX(zoom_, zoomContext(), cw / 2, -1));
        if (c_.zoomy->isChecked() && c_.unzoomy->isEnabled())
            applyButtons(zoomStepY(zoom_, zoomContext(), ch / 2, false, -1));
    } else if (button == Qt::LeftButton) {
        const int x = at.x() - zoom_.hPos;
        const int y = at.y() - zoom_.vPos;
        if (c_.zoomy->isChecked())
            applyButtons(zoomStepY(zoom_, zoomContext(), y, false, 1));
        if (c_.zoomx->isChecked())
            applyButtons(zoomStepX(zoom_, zoomContext(), x, 1));
    }
}

void PlotPanel::scrolled() {
    if (applying_)
        return;
    zoom_.hPos = scrollBox_->horizontalScrollBar()->value();
    zoom_.vPos = scrollBox_->verticalScrollBar()->value();
    plot_->setImageOrigin(QPoint(zoom_.hPos, zoom_.vPos));
    renderPlot();
    plot_->update();
    axisBox_->update();
}

} // namespace kavro
