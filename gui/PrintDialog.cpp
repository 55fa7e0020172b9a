#include "gui/PrintDialog.h"

namespace kavro {

PrintDialog::PrintDialog(QWidget* parent, Dialogs&) : QDialog(parent) {
    setObjectName("TForm6");
    setWindowTitle("Print");
}

} // namespace kavro
