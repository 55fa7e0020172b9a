// The main window's operator controls: dwell time, resolution, HV, scans, the arm, and the
// buttons that open other windows.
#include "control/OperatorPort.h"
#include "control/ScanState.h"
#include "core/HighVoltage.h"
#include "gui/BeamControls.h"
#include "gui/ControlStrip.h"
#include "gui/Dialogs.h"
#include "gui/MainWindow.h"
#include "gui/MoveArmDialog.h"
#include "gui/ScalarWindow.h"
#include "gui/ScanList.h"
#include "gui/SetupDialog.h"
#include "gui/StatusBlock.h"
#include "gui/SupportNotice.h"
#include "gui/widgets/SpeedButton.h"

#include <QMouseEvent>
#include <QPushButton>

namespace kavro {

namespace {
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
    connect(strip_, &ControlStrip::dwellChosen, this,
            [this](std::int32_t tenths) { port().postDwell(tenths); });
    connect(strip_, &ControlStrip::angularStepChosen, this,
            [this](std::int32_t step) { port().postAngularStep(step); });
    connect(strip_, &ControlStrip::hvChosen, this, [this](int volts, const QString& shown) {
        others_.scalar->setHvText(shown);
        port().postHv(HighVoltage::fromVolts(volts));
    });
    connect(strip_, &ControlStrip::hvSwitched, this, [this](bool on) { port().postHvSwitch(on); });
    connectBeam();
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
    connect(status_, &StatusBlock::helpRequested, this, &MainWindow::helpClick);
    connect(scans_, &ScanList::chosen, this, &MainWindow::selectEntry);
    connect(scans_, &ScanList::commentEdited, this, &MainWindow::commentChange);
    connect(save_, &QPushButton::clicked, this, &MainWindow::saveClick);
    connect(load_, &QPushButton::clicked, this, &MainWindow::loadClick);
    connect(close_, &QPushButton::clicked, this, &MainWindow::closeClick);
    connect(reset_, &QPushButton::clicked, this, &MainWindow::resetClick);
    reset_->setShortcut(Qt::Key_Escape);
    connect(exit_, &QPushButton::clicked, this, &QWidget::close);
}

int MainWindow::hvVolts() const {
    return strip_->hvVolts();
}

void MainWindow::lowerHvTo(int volts) {
    strip_->showHvVolts(volts);
    others_.scalar->setHvText(strip_->hvText());
    port().postHv(HighVoltage::fromVolts(volts));
}

void MainWindow::connectBeam() {
    connect(beam_, &BeamControls::filterChosen, this,
            [this](std::uint8_t index) { port().postFilter(index); });
    connect(beam_, &BeamControls::thicknessChosen, this,
            [this](double mm) { port().postFilterThickness(mm); });
    connect(beam_, &BeamControls::radiatorChosen, this,
            [this](std::uint8_t index) { port().postRadiator(index); });
}

bool MainWindow::confirmRadiatorInBeam() {
    const QString radiator = beam_->radiatorInBeam();
    if (radiator.isEmpty())
        return true;
    return dialogs_.question(this, tr("Warning"),
                             tr("The radiator %1 is in the beam: the crystal sees its "
                                "fluorescence, not the tube")
                                     .arg(radiator) +
                                 "\n\n" + tr("Start the scan all the same?"),
                             QMessageBox::Yes | QMessageBox::No,
                             QMessageBox::No) == QMessageBox::Yes;
}

void MainWindow::recClick() {
    if (rec_->tag() != 0) {
        rec_->setChecked(true);
        return;
    }
    if ((rec_->isChecked() && !confirmRadiatorInBeam()) || !confirmErasingLive()) {
        strip_->setDwellEnabled(true);
        rec_->setChecked(false);
        return;
    }
    port().requestRebuild();
    strip_->setDwellEnabled(true);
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
