#pragma once

#include <QDialog>

namespace kavro {

class Dialogs;

// Placeholder of the print dialog.
class PrintDialog : public QDialog {
    Q_OBJECT
public:
    PrintDialog(QWidget* parent, Dialogs& dialogs);
};

} // namespace kavro
