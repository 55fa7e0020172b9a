#pragma once

#include <QDialog>

namespace kavro {

// The help button's notice: whom to contact for support.
class SupportNotice : public QDialog {
    Q_OBJECT
public:
    SupportNotice(QWidget* mainWindow, const QString& email, const QString& phone);
};

} // namespace kavro
