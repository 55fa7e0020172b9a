#include "gui/SupportNotice.h"

#include <QLabel>
#include <QPushButton>

namespace kavro {

SupportNotice::SupportNotice(QWidget* mainWindow, const QString& email, const QString& phone)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("TForm15");
    setWindowTitle("KAVRO DRIVER USB");
    setFixedSize(298, 142);
    setWindowModality(Qt::ApplicationModal);
    const QString lines[] = {"Please contact Morvane for support.", "email: " + email,
                             "phone:" + phone};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(lines[i], this);
        label->setObjectName(QString("Label%1").arg(i + 1));
        QFont font = label->font();
        font.setBold(true);
        font.setPixelSize(15);
        label->setFont(font);
        label->setGeometry(12, 10 + 26 * i, 280, 22);
    }
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("BitBtn1");
    ok->setGeometry(112, 106, 75, 26);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace kavro
