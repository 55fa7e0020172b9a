#include "gui/SupportNotice.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace kavro {

SupportNotice::SupportNotice(QWidget* mainWindow, const QString& email, const QString& phone)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("TForm15");
    setWindowTitle("KAVRO DRIVER USB");
    int width = 298; // wider where the address or number needs it
    setWindowModality(Qt::ApplicationModal);
    const QString lines[] = {tr("Please contact Morvane for support."), tr("email: ") + email,
                             tr("phone:") + phone};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(lines[i], this);
        label->setObjectName(QString("Label%1").arg(i + 1));
        QFont font = label->font();
        font.setBold(true);
        font.setPixelSize(15);
        label->setFont(font);
        label->adjustSize();
        label->move(12, 10 + 26 * i);
        width = std::max(width, label->width() + 24);
    }
    setFixedSize(width, 142);
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName("BitBtn1");
    ok->setGeometry((width - 75) / 2, 106, 75, 26);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* diagnostics = new QPushButton(tr("Diagnostics"), this);
    diagnostics->setObjectName("diagnostics");
    diagnostics->setToolTip(tr("About this program, and what stands between it and the apparatus"));
    diagnostics->setGeometry(12, 106, 75, 26);
    connect(diagnostics, &QPushButton::clicked, this, [this] {
        accept();
        emit diagnosticsWanted();
    });
}

} // namespace kavro
