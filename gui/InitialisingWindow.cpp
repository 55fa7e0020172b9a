#include "gui/InitialisingWindow.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <algorithm>

namespace kavro {

InitialisingWindow::InitialisingWindow(QWidget* mainWindow, QWidget* scalarWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::FramelessWindowHint), mainWindow_(mainWindow),
      scalarWindow_(scalarWindow) {
    setObjectName("TForm16");
    setFixedSize(252, 65);
    auto* panel = new QFrame(this);
    panel->setObjectName("Panel1");
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setGeometry(rect());
    label_ = new QLabel(panel);
    label_->setObjectName("Label1");
    QFont bold = label_->font();
    bold.setBold(true);
    label_->setFont(bold);
    label_->setAlignment(Qt::AlignCenter);
    label_->setGeometry(8, 8, 236, 20);
    progress_ = new QProgressBar(panel);
    progress_->setObjectName("ProgressBar1");
    progress_->setRange(0, 7);
    progress_->setTextVisible(false);
    progress_->setGeometry(8, 36, 236, 16);
    timer_ = new QTimer(this);
    timer_->setObjectName("Timer1");
    timer_->setInterval(250);
    connect(timer_, &QTimer::timeout, this, &InitialisingWindow::tick);
}

void InitialisingWindow::showMessage(const QString& text) {
    if (isVisible())
        hide();
    label_->setText(text);
    const QWidget* owner = mainWindow_->isVisible() ? mainWindow_ : scalarWindow_;
    const QRect frame = owner->frameGeometry();
    move(frame.left() + (frame.width() - width()) / 2,
         frame.top() + (frame.height() - height()) / 2);
    show();
}

void InitialisingWindow::showEvent(QShowEvent* event) {
    progress_->setValue(0);
    timer_->start();
    mainWindow_->setEnabled(false);
    scalarWindow_->setEnabled(false);
    QWidget::showEvent(event);
}

void InitialisingWindow::hideEvent(QHideEvent* event) {
    timer_->stop();
    mainWindow_->setEnabled(true);
    scalarWindow_->setEnabled(true);
    QWidget::hideEvent(event);
}

void InitialisingWindow::tick() {
    if (progress_->value() >= progress_->maximum()) {
        hide();
        timer_->stop();
    }
    progress_->setValue(std::min(progress_->value() + 1, progress_->maximum()));
}

} // namespace kavro
