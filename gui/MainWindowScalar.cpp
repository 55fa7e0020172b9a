// The main window's calls into the scalar window.
#include "control/ControlTables.h"
#include "control/TRS.h"
#include "gui/ControlStrip.h"
#include "gui/MainWindow.h"
#include "gui/ScalarWindow.h"

namespace kavro {

void MainWindow::scalarShowCurrent(const QString& text) {
    others_.scalar->showCurrentText(text);
}

void MainWindow::scalarSetHvDown(bool down) {
    others_.scalar->setHvDown(down);
}

void MainWindow::scalarSetHvText(const QString& text) {
    others_.scalar->setHvText(text);
}

void MainWindow::scalarStoredSettings(const TRS& trs) {
    others_.scalar->showStoredSettings(trs.settingsImage);
}

void MainWindow::scalarLiveSettings(const TRS& trs) {
    others_.scalar->showLiveSettings(trs.settingsImage);
}

void MainWindow::scalarEnablement(const Enablement& enablement) {
    others_.scalar->applyEnablement(enablement);
}

void MainWindow::scalarResult(TRS& trs) {
    others_.scalar->appendResultRow(trs);
}

void MainWindow::scalarAbort() {
    others_.scalar->abortScalarWait();
}

// The HV is the apparatus's, whichever scan is shown: the scalar window's steps show here.
void MainWindow::connectScalarWindow() {
    connect(others_.scalar, &ScalarWindow::hvTextChanged, strip_, &ControlStrip::showHvText);
}

void MainWindow::scalarShow() {
    others_.scalar->setWindowModality(Qt::ApplicationModal);
    others_.scalar->show();
}

} // namespace kavro
