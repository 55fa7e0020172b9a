// The window procedures: what the control thread shows in the windows. Each runs on the
// window thread while the thread waits, so the thread's fields are read directly.
#include "control/ControlTables.h"
#include "control/ScanState.h"
#include "control/TRS.h"
#include "core/HighVoltage.h"
#include "gui/BeamControls.h"
#include "gui/ControlStrip.h"
#include "gui/InitialisingWindow.h"
#include "gui/MainWindow.h"
#include "gui/MoveArmDialog.h"
#include "gui/PlotPanel.h"
#include "gui/ScalarWindow.h"
#include "gui/ScanList.h"
#include "gui/SetupDialog.h"
#include "gui/StatusBlock.h"
#include "gui/widgets/SpeedButton.h"
#include "plot/ShownText.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace kavro {

namespace {
QString text(const std::string& s) {
    return shownText(s);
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

} // namespace

void MainWindow::refreshStatus(TRS& trs) {
    if (!trs.statusDirty)
        return;
    if (status_->show({text(trs.intensityText), text(trs.armText), text(trs.currentText),
                       text(trs.voltageText), trs.atLimit, trs.hvOn}))
        others_.scalar->showCurrentText(status_->currentText());
    showScanState(trs);
    showSafetyCopyProblem(trs.safetyCopyProblem);
    if (shownRecord_ && shownRecord_ == liveRecord_ && trs.firstCountedPos != -1)
        plotNewReadings(trs);
    if (!trs.closing && !trs.requestTaken(code::Closing)) {
        strip_->setHvDown(trs.hvOn);
        others_.scalar->setHvDown(
            trs.hvOn); // its own button may differ: a press there went unanswered
        if (speaker_->isChecked() != trs.speakerOn)
            speaker_->setChecked(trs.speakerOn);
    }
}

void MainWindow::applyEnablement(const Enablement& enablement, bool operatorGroup) {
    strip_->setRecordSettingsEnabled(enablement.recordSettings);
    beam_->setEnabled(enablement.scalarSettings);
    smode_->setEnabled(enablement.scalarSettings);
    others_.scalar->applyEnablement(enablement);
    if (!operatorGroup)
        return;
    for (QWidget* control :
         std::initializer_list<QWidget*>{ssleft_, sleft_, sright_, ssright_, strip_->hvSwitch(),
                                         speaker_, reset_, rec_, pause_, stop_})
        control->setEnabled(enablement.operatorControls);
    enableSetup(enablement.operatorControls);
}

void MainWindow::enableSetup(bool wanted) {
    setupWanted_ = wanted;
    setup_->setEnabled(wanted && storedSettingsShown_);
}

void MainWindow::refreshEnablement(TRS& trs) {
    const Enablement enablement = trs.enablement(scans_->current() == 0);
    applyEnablement(enablement, true);
    if (enablement.closeDialogs) {
        if (others_.setup->isVisible())
            others_.setup->reject();
        if (others_.moveArm->isVisible())
            others_.moveArm->closeForLostLink();
    }
}

void MainWindow::lockRecordSettings(TRS& trs) {
    Enablement enablement = trs.enablement(scans_->current() == 0);
    enablement.closeDialogs = false;
    applyEnablement(enablement, false);
}

// A scan with the detector's HV off records zeros; a note over the plot says so, without
// stopping anything or hiding the scan's progress.
void MainWindow::showScanState(const TRS& trs) {
    const ScanState state = trs.scanState;
    const bool scanning = state != ScanState::Idle && state != ScanState::MovingArm;
    status_->showScanState(scanStateText_);
    if (hvNote_->isVisibleTo(this) != (scanning && !trs.hvOn))
        hvNote_->setVisible(scanning && !trs.hvOn);
}

void MainWindow::refreshScanState(TRS& trs) {
    const ControlStates states = trs.controlStates(ssleft_->tag() == 1, ssright_->tag() == 1);
    scanStateText_ = text(states.scanStateText);
    showScanState(trs);
    showSafetyCopyProblem(trs.safetyCopyProblem);
    if (states.remaining == RemainingDisplay::Estimate)
        strip_->showRemaining(text(trs.remainingText));
    else if (states.remaining == RemainingDisplay::Emptied)
        strip_->clearRemaining();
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
        strip_->setDwellEnabled(*states.sfrqEnabled);
    if (states.moveArmSpinsEnabled)
        others_.moveArm->setSpinsEnabled(*states.moveArmSpinsEnabled);
}

void MainWindow::rebuildLiveRecord(TRS& trs) {
    if (liveRecord_ && shownRecord_ == liveRecord_)
        showRecord(nullptr);
    trs.rebuildLiveRecord();
    liveRecord_ = trs.liveRecord.get();
    scans_->setLive(liveRecord_);
    beam_->show(trs.settingsImage);
    showRecord(liveRecord_);
    if (scans_->current() != 0)
        return;
    regionsFillLive();
    others_.scalar->showLiveSettings(trs.settingsImage);
    {
        auto guard = liveRecord_->lock();
        strip_->rangeList()->setCurrentIndex(liveRecord_->rangeChoice);
    }
    plot_->rangeChange(false);
}

void MainWindow::showLiveEntry(TRS& trs) {
    if (shownRecord_ && shownRecord_ == liveRecord_)
        showRecord(nullptr);
    liveRecord_ = trs.liveRecord.get();
    scans_->showLiveEntry(liveRecord_, text(trs.liveEntryText()));
    showRecord(liveRecord_);
    scans_->select(0);
}

void MainWindow::showStoredSettings(TRS& trs) {
    const auto& image = trs.settingsImage;
    strip_->showStep(image.angularStep);
    strip_->showDwellTenths(image.dwell);
    strip_->showHvVolts(HighVoltage{image.hvSetting}.volts());
    strip_->setHvDown(false);
    beam_->show(image);
    others_.scalar->showStoredSettings(trs.settingsImage);
    others_.setup->showStoredLimit(HighVoltage{image.hvLimit}.volts(), image.hvLimitOn != 0);
    storedSettingsShown_ = true;
    enableSetup(setupWanted_);
}

void MainWindow::showSettingChange(TRS& trs) {
    beam_->show(trs.settingsImage);
    // A choice made here shows in the scalar window too; while that window is open (modal),
    // every choice is its own and already shown there.
    if (!others_.scalar->isVisible())
        others_.scalar->showLiveSettings(trs.settingsImage);
    if (shownRecord_ && shownRecord_ == liveRecord_)
        plot_->repaintHeader();
    scans_->setLiveText(text(trs.liveEntryText()));
}

void MainWindow::appendResultRow(TRS& trs) {
    others_.scalar->appendResultRow(trs);
}

void MainWindow::abortScalarWait(TRS&) {
    others_.scalar->abortScalarWait();
}

void MainWindow::showRemaining(TRS& trs) {
    strip_->showRemaining(text(trs.remainingText));
}

void MainWindow::showIdleEstimate(TRS& trs) {
    strip_->showRemaining(text(trs.remainingText));
}

void MainWindow::showHvSetting(TRS& trs) {
    strip_->showHvVolts(HighVoltage{trs.parameters().hvParam}.volts());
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
