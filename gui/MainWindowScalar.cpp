// The main window and the scalar window: the HV shown in both, and the window opened.
#include "gui/ControlStrip.h"
#include "gui/MainWindow.h"
#include "gui/ScalarWindow.h"

namespace kavro {

// The HV is the apparatus's, whichever scan is shown: the scalar window's steps show here.
void MainWindow::connectScalarWindow() {
    connect(others_.scalar, &ScalarWindow::hvTextChanged, strip_, &ControlStrip::showHvText);
}

void MainWindow::scalarShow() {
    others_.scalar->setWindowModality(Qt::ApplicationModal);
    others_.scalar->show();
}

} // namespace kavro
