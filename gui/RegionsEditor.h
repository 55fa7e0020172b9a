#pragma once

#include <QDialog>

namespace kavro {

class Dialogs;
class trecdata;

// Placeholder of the regions-of-interest editor.
class RegionsEditor : public QDialog {
    Q_OBJECT
public:
    RegionsEditor(QWidget* mainWindow, Dialogs& dialogs);
    bool edit(trecdata& record);
};

} // namespace kavro
