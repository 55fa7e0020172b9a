#include "gui/ScalarWindow.h"

namespace kavro {

ScalarWindow::ScalarWindow(QWidget* parent, OperatorPort&, Dialogs&) : QDialog(parent) {
    setObjectName("TForm13");
    setWindowTitle("KAVRO DRIVER SCALAR MODE");
}

void ScalarWindow::setWaitingWindow(WaitingWindow&) {}
void ScalarWindow::appendResultRow(TRS&) {}
void ScalarWindow::abortScalarWait() {}
void ScalarWindow::showStoredSettings(const SettingsImage&) {}
void ScalarWindow::showLiveSettings(const SettingsImage&) {}
void ScalarWindow::applyEnablement(const Enablement&) {}
void ScalarWindow::showCurrentText(const QString&) {}
void ScalarWindow::setHvDown(bool) {}

void ScalarWindow::setHvText(const QString& text) {
    hvText_ = text;
}

} // namespace kavro
