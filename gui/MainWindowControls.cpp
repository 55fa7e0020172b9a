// The main window's operator controls: dwell time, resolution, HV, scans, the arm, and the
// buttons that open other windows.
#include "control/OperatorPort.h"
#include "control/ScanState.h"
#include "core/HighVoltage.h"
#include "core/Rounding.h"
#include "gui/MainWindow.h"
#include "gui/MoveArmDialog.h"
#include "gui/SetupDialog.h"
#include "gui/Stepping.h"
#include "gui/SupportNotice.h"
#include "gui/widgets/SpeedButton.h"
#include "gui/widgets/SpinButton.h"

#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

namespace kavro {

namespace {
constexpr double minDwell = 0.1, maxDwell = 300;
constexpr std::int32_t stepOfItem[] = {10, 4, 2, 1};

// Left-button presses and releases of a continuous arm button; plain clicks do nothing.
class HoldFilter : public QObject {
public:
    HoldFilter(QWidget* button, std::function<void()> pressed, std::function<void()> released)
        : QObject(button), pressed_(std::move(pressed)), released_(std::move(released)) {
        button->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool press = event->type() == QEvent::MouseButtonPress;
        if (!press && event->type() != QEvent::MouseButtonRelease)
            return false;
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton ||
            !static_cast<QWidget*>(watched)->isEnabled())
            return false;
        (press ? pressed_ : released_)();
        return false;
    }

private:
    std::function<void()> pressed_, released_;
};
} // namespace

void MainWindow::connectHandlers() {
    for (auto* spin : dwellSpins_) {
        connect(spin, &SpinButton::upClicked, this, [this, spin] { dwellStep(+1, spin->tag()); });
        connect(spin, &SpinButton::downClicked, this, [this, spin] { dwellStep(-1, spin->tag()); });
    }
    for (auto* spin : hvSpins_) {
        connect(spin, &SpinButton::upClicked, this, [this, spin] { hvStep(+1, spin->tag()); });
        connect(spin, &SpinButton::downClicked, this, [this, spin] { hvStep(-1, spin->tag()); });
    }
    connect(st_, &QComboBox::activated, this, &MainWindow::stChange);
    connect(hv_, &SpeedButton::clicked, this, [this] { port().postHvSwitch(hv_->isChecked()); });
    connect(speaker_, &SpeedButton::clicked, this,
            [this] { port().postSpeaker(speaker_->isChecked()); });
    connect(rec_, &SpeedButton::clicked, this, &MainWindow::recClick);
    connect(pause_, &SpeedButton::clicked, this, [this] { port().postPause(pause_->isChecked()); });
    connect(stop_, &SpeedButton::clicked, this, [this] { port().postStop(); });
    connect(sleft_, &SpeedButton::clicked, this, [this] { armStep(-1); });
    connect(sright_, &SpeedButton::clicked, this, [this] { armStep(+1); });
    new HoldFilter(
        ssleft_, [this] { armContinuousPress(ssleft_, -1); },
        [this] { armContinuousRelease(ssleft_, -1); });
    new HoldFilter(
        ssright_, [this] { armContinuousPress(ssright_, +1); },
        [this] { armContinuousRelease(ssright_, +1); });
    connect(smode_, &QPushButton::clicked, this, &MainWindow::smodeClick);
    connect(setup_, &QPushButton::clicked, this, &MainWindow::setupClick);
    connect(help_, &SpeedButton::clicked, this, &MainWindow::helpClick);
    connect(lista_, &QComboBox::activated, this, &MainWindow::listaChange);
    connect(comment_, &QPlainTextEdit::textChanged, this, &MainWindow::commentChange);
    connect(save_, &QPushButton::clicked, this, &MainWindow::saveClick);
    connect(load_, &QPushButton::clicked, this, &MainWindow::loadClick);
    connect(close_, &QPushButton::clicked, this, &MainWindow::closeClick);
    connect(reset_, &QPushButton::clicked, this, &MainWindow::resetClick);
    reset_->setShortcut(Qt::Key_Escape);
    connect(exit_, &QPushButton::clicked, this, &QWidget::close);
}

void MainWindow::dwellStep(int direction, int tag) {
    double t = displayedNumber(*sfrq_, decimalSeparator_);
    if (direction > 0 && t == maxDwell)
        return;
    t = std::clamp(t + direction * tag / 10.0, minDwell, maxDwell);
    sfrq_->setText(displayText(t, 1, decimalSeparator_));
    port().postDwell(std::int32_t(nint(t * 10)));
}

void MainWindow::stChange(int index) {
    if (index < 0 || index > 3)
        return;
    port().postAngularStep(stepOfItem[index]);
}

int MainWindow::hvVolts() const {
    return int(displayedNumber(*hvctrl_, decimalSeparator_));
}

void MainWindow::hvStep(int direction, int tag) {
    const int v = steppedHvVolts(hvVolts(), tag, direction > 0, port().view().hvLimitInForce());
    const QString text = displayText(std::int64_t(v));
    hvctrl_->setText(text);
    scalarSetHvText(text);
    port().postHv(HighVoltage::fromVolts(v));
}

void MainWindow::lowerHvTo(int volts) {
    const QString text = displayText(std::int64_t(volts));
    hvctrl_->setText(text);
    scalarSetHvText(text);
    port().postHv(HighVoltage::fromVolts(volts));
}

void MainWindow::recClick() {
    if (rec_->tag() != 0) {
        rec_->setChecked(true);
        return;
    }
    if (!confirmErasingLive()) {
        sfrq_->setEnabled(true);
        rec_->setChecked(false);
        return;
    }
    port().requestRebuild();
    sfrq_->setEnabled(true);
    if (rec_->isChecked())
        port().postStartScan();
    rec_->setTag(1);
}

void MainWindow::armStep(int direction) {
    const auto view = port().view();
    const std::int32_t o = view.effectiveOffset;
    const std::int32_t current = view.currentPosition();
    if (direction < 0 ? view.armMinStored + 2 * o >= current : view.armMaxStored + 2 * o <= current)
        return;
    port().postMove(current - o + direction);
}

void MainWindow::armContinuousPress(SpeedButton* button, int direction) {
    button->setTag(1);
    const auto view = port().view();
    const std::int32_t o = view.effectiveOffset;
    const std::int32_t current = view.currentPosition();
    if (direction < 0 ? view.armMinStored + 2 * o >= current : view.armMaxStored + 2 * o <= current)
        return;
    port().postMove(direction < 0 ? view.armMinStored : view.armMaxStored);
}

void MainWindow::armContinuousRelease(SpeedButton* button, int direction) {
    button->setTag(0);
    const auto view = port().view();
    const std::int32_t limit =
        (direction < 0 ? view.armMinStored : view.armMaxStored) + 2 * view.effectiveOffset;
    if (limit != view.currentPosition())
        port().postStop();
    button->setEnabled(false);
}

void MainWindow::smodeClick() {
    scalarShow();
}

void MainWindow::setupClick() {
    const auto view = port().view();
    others_.setup->openWith(view.armMinStored, view.armMaxStored, view.autoCoarse, view.armPosition,
                            view.effectiveOffset);
}

void MainWindow::helpClick() {
    others_.supportNotice->show();
}

bool MainWindow::moveArmShortcut() {
    const auto view = port().view();
    // Before the first settings image the arm's limits are unknown, and "Move to" would
    // drive the arm to position 0.
    if (!view.running || view.scanState != ScanState::Idle || !storedSettingsShown_ ||
        others_.moveArm->isVisible())
        return false;
    others_.moveArm->openAt(view.armPosition);
    return true;
}

} // namespace kavro
