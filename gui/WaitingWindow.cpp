#include "gui/WaitingWindow.h"

namespace kavro {

WaitingWindow::WaitingWindow(QWidget* parent, OperatorPort&) : QDialog(parent) {
    setObjectName("TForm14");
}

} // namespace kavro
