#include "gui/RegionsEditor.h"

namespace kavro {

RegionsEditor::RegionsEditor(QWidget* mainWindow, Dialogs&) : QDialog(mainWindow) {
    setObjectName("TForm11");
    setWindowTitle("Regions of interest");
}

bool RegionsEditor::edit(trecdata&) {
    return false;
}

} // namespace kavro
