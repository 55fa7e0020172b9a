#pragma once

#include <QDialog>

namespace kavro {

// The help button's notice: whom to contact for support, and the way on to the program's
// version and the diagnostics of its link.
class SupportNotice : public QDialog {
    Q_OBJECT
public:
    SupportNotice(QWidget* mainWindow, const QString& email, const QString& phone);

signals:
    void diagnosticsWanted();
};

} // namespace kavro
