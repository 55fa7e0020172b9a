// The window procedures: what the control thread shows in the windows. Each runs on the
// window thread while the thread waits, so the thread's fields are read directly.
#include "control/ControlTables.h"
#include "control/ScanState.h"
#include "control/TRS.h"
#include "core/HighVoltage.h"
#include "gui/InitialisingWindow.h"
#include "gui/MainWindow.h"
#include "gui/MoveArmDialog.h"
#include "gui/SetupDialog.h"
#include "gui/Stepping.h"
#include "gui/widgets/SpeedButton.h"
#include "gui/widgets/SpinButton.h"
#include "plot/ShownText.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace kavro {

namespace {
QString text(const std::string& s) {
    return shownText(s);
}

void setTextIfChanged(QLabel* label, const QString& text) {
    if (label->text() != text)
        label->setText(text);
}

QColor textColour(const QLabel* label) {
    return label->palette().color(QPalette::WindowText);
}

void setTextColour(QLabel* label, const QColor& colour) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

void applyButtonState(SpeedButton* button, const ButtonState& state) {
    if (state.tag)
        button->setTag(*state.tag);
    if (state.enabled)
        button->setEnabled(*state.enabled);
    if (state.allUpAllowed)
        button->setAllUpAllowed(*state.allUpAllowed);
    if (state.down)
        button->setChecked(*state.down);
}

int itemOfStep(std::int32_t step) {
    switch (step) {
    case 1:
        return 3;
    case 2:
        return 2;
    case 4:
        return 1;
    default:
        return 0;
    }
}
} // namespace

void MainWindow::refreshStatus(TRS& trs) {
    if (!trs.statusDirty)
        return;
    const QColor normal = QApplication::palette().color(QPalette::WindowText);
    setTextColour(ca_, trs.atLimit ? QColor(Qt::red) : normal);
    setTextIfChanged(ca_, text(trs.armText));
    setTextIfChanged(cv_, text(trs.intensityText));
    if (ci_->text() != text(trs.currentText)) {
        ci_->setText(text(trs.currentText));
        scalarShowCurrent(ci_->text());
    }
    setTextIfChanged(chv_, text(trs.voltageText));
    showScanState(trs);
    showSafetyCopyProblem(trs.safetyCopyProblem);
    const QColor grey(Qt::gray);
    if (trs.hvOn && textColour(chv_) == grey)
        setTextColour(chv_, normal);
    else if (!trs.hvOn && textColour(chv_) != grey)
        setTextColour(chv_, grey);
    if (shownRecord_ && shownRecord_ == liveRecord_ && trs.firstCountedPos != -1)
        plotNewReadings(trs);
    if (!trs.closing && !trs.requestTaken(code::Closing)) {
        if (hv_->isChecked() != trs.hvOn)
            hv_->setChecked(trs.hvOn);
        scalarSetHvDown(trs.hvOn); // its own button may differ: a press there went unanswered
        if (speaker_->isChecked() != trs.speakerOn)
            speaker_->setChecked(trs.speakerOn);
    }
}

void MainWindow::applyEnablement(const Enablement& enablement, bool operatorGroup) {
    for (auto* spin : dwellSpins_)
        spin->setEnabled(enablement.recordSettings);
    for (auto* spin : hvSpins_)
        spin->setEnabled(enablement.recordSettings);
    st_->setEnabled(enablement.recordSettings);
    smode_->setEnabled(enablement.scalarSettings);
    scalarEnablement(enablement);
    if (!operatorGroup)
        return;
    for (QWidget* control : std::initializer_list<QWidget*>{ssleft_, sleft_, sright_, ssright_, hv_,
                                                            speaker_, reset_, rec_, pause_, stop_})
        control->setEnabled(enablement.operatorControls);
    enableSetup(enablement.operatorControls);
}

void MainWindow::enableSetup(bool wanted) {
    setupWanted_ = wanted;
    setup_->setEnabled(wanted && storedSettingsShown_);
}

void MainWindow::refreshEnablement(TRS& trs) {
    const Enablement enablement = trs.enablement(lista_->currentIndex() == 0);
    applyEnablement(enablement, true);
    if (enablement.closeDialogs) {
        if (others_.setup->isVisible())
            others_.setup->reject();
        if (others_.moveArm->isVisible())
            others_.moveArm->closeForLostLink();
    }
}

void MainWindow::lockRecordSettings(TRS& trs) {
    Enablement enablement = trs.enablement(lista_->currentIndex() == 0);
    enablement.closeDialogs = false;
    applyEnablement(enablement, false);
}

// A scan with the detector's HV off records zeros; a note beside the scan's state says so,
// without stopping anything or hiding the scan's progress.
void MainWindow::showScanState(const TRS& trs) {
    const ScanState state = trs.scanState;
    const bool scanning = state != ScanState::Idle && state != ScanState::MovingArm;
    setTextIfChanged(scanstate_, scanStateText_);
    if (hvNote_->isVisibleTo(this) != (scanning && !trs.hvOn))
        hvNote_->setVisible(scanning && !trs.hvOn);
}

void MainWindow::refreshScanState(TRS& trs) {
    const ControlStates states = trs.controlStates(ssleft_->tag() == 1, ssright_->tag() == 1);
    scanStateText_ = text(states.scanStateText);
    showScanState(trs);
    showSafetyCopyProblem(trs.safetyCopyProblem);
    if (states.remaining == RemainingDisplay::Estimate)
        tl_->setText(text(trs.remainingText));
    else if (states.remaining == RemainingDisplay::Emptied)
        tl_->clear();
    applyButtonState(rec_, states.rec);
    applyButtonState(pause_, states.pause);
    applyButtonState(stop_, states.stop);
    enableSetup(states.setupEnabled);
    ssleft_->setEnabled(states.ssleftEnabled);
    sleft_->setEnabled(states.sleftEnabled);
    sright_->setEnabled(states.srightEnabled);
    ssright_->setEnabled(states.ssrightEnabled);
    reset_->setEnabled(states.resetEnabled);
    if (states.sfrqEnabled)
        sfrq_->setEnabled(*states.sfrqEnabled);
    if (states.moveArmSpinsEnabled)
        others_.moveArm->setSpinsEnabled(*states.moveArmSpinsEnabled);
}

void MainWindow::rebuildLiveRecord(TRS& trs) {
    if (liveRecord_ && shownRecord_ == liveRecord_)
        showRecord(nullptr);
    trs.rebuildLiveRecord();
    liveRecord_ = trs.liveRecord.get();
    showRecord(liveRecord_);
    if (lista_->currentIndex() != 0)
        return;
    regionsFillLive();
    scalarLiveSettings(trs);
    {
        auto guard = liveRecord_->lock();
        range_->setCurrentIndex(liveRecord_->rangeChoice);
    }
    plotRangeChange();
}

void MainWindow::showLiveEntry(TRS& trs) {
    if (shownRecord_ && shownRecord_ == liveRecord_)
        showRecord(nullptr);
    liveRecord_ = trs.liveRecord.get();
    liveInList_ = true;
    lista_->setItemText(0, text(trs.liveEntryText()));
    showRecord(liveRecord_);
    lista_->setCurrentIndex(0);
}

void MainWindow::showStoredSettings(TRS& trs) {
    const auto& image = trs.settingsImage;
    st_->setCurrentIndex(itemOfStep(image.angularStep));
    sfrq_->setText(displayText(image.dwell / 10.0, 1, decimalSeparator_));
    hvctrl_->setText(displayText(HighVoltage{image.hvSetting}.volts()));
    hv_->setChecked(false);
    scalarStoredSettings(trs);
    others_.setup->showStoredLimit(HighVoltage{image.hvLimit}.volts(), image.hvLimitOn != 0);
    storedSettingsShown_ = true;
    enableSetup(setupWanted_);
}

void MainWindow::showSettingChange(TRS& trs) {
    if (shownRecord_ && shownRecord_ == liveRecord_)
        plotRepaintHeader();
    const QString entry = text(trs.liveEntryText());
    if (lista_->itemText(0) != entry) {
        lista_->setItemText(0, entry);
        if (lista_->currentIndex() == 0)
            lista_->setCurrentIndex(0);
    }
}

void MainWindow::appendResultRow(TRS& trs) {
    scalarResult(trs);
}

void MainWindow::abortScalarWait(TRS&) {
    scalarAbort();
}

void MainWindow::showRemaining(TRS& trs) {
    tl_->setText(text(trs.remainingText));
}

void MainWindow::showIdleEstimate(TRS& trs) {
    tl_->setText(text(trs.remainingText));
}

void MainWindow::showHvSetting(TRS& trs) {
    hvctrl_->setText(displayText(HighVoltage{trs.parameters().hvParam}.volts()));
}

void MainWindow::redisplayLiveRecord(TRS&) {
    if (!shownRecord_ || shownRecord_ != liveRecord_)
        return;
    showRecord(nullptr);
    showRecord(liveRecord_);
}

void MainWindow::showInitializing(TRS&) {
    others_.initialising->showMessage(tr("Initializing ..."));
}

void MainWindow::showCorrecting(TRS&) {
    others_.initialising->showMessage(tr("Correcting EEPROM data ..."));
}

void MainWindow::releaseMoveButton(TRS&) {
    others_.moveArm->releaseMove();
}

void MainWindow::mergeRequests(TRS& trs) {
    trs.mergeWindowRequests();
}

} // namespace kavro
