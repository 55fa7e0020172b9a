#include "gui/WaitingWindow.h"

#include "control/OperatorPort.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace kavro {

WaitingWindow::WaitingWindow(QWidget* parent, OperatorPort& port)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), port_(port),
      progress_(new QProgressBar(this)), timer_(new QTimer(this)) {
    setObjectName("TForm14");
    setFixedSize(251, 87);
    setModal(true);
    auto* label = new QLabel(tr("Waiting for data, please wait ...."), this);
    label->setObjectName("Label1");
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    progress_->setObjectName("ProgressBar1");
    progress_->setMinimum(0);
    progress_->setTextVisible(false);
    auto* abort = new QPushButton(tr("Abort"), this);
    abort->setObjectName("BitBtn1");
    abort->setAutoDefault(false);
    timer_->setObjectName("Timer1");
    timer_->setInterval(100);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label, 0, Qt::AlignHCenter);
    layout->addWidget(progress_);
    layout->addWidget(abort, 0, Qt::AlignHCenter);

    // The window stays: the thread closes it once the apparatus has ended the count.
    connect(abort, &QPushButton::clicked, this, [this] { port_.postEndScalarWait(); });
    connect(timer_, &QTimer::timeout, this,
            [this] { progress_->setValue(progress_->value() + 1); });
}

int WaitingWindow::run(int steps, QPoint topLeft) {
    progress_->setMaximum(std::max(steps, 1));
    progress_->setValue(0);
    move(topLeft);
    return exec();
}

void WaitingWindow::finish(Result result) {
    if (isVisible())
        done(result);
}

void WaitingWindow::reject() {}

void WaitingWindow::showEvent(QShowEvent* event) {
    timer_->start();
    QDialog::showEvent(event);
}

void WaitingWindow::hideEvent(QHideEvent* event) {
    timer_->stop();
    QDialog::hideEvent(event);
}

} // namespace kavro
