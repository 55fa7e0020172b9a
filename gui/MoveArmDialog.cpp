#include "gui/MoveArmDialog.h"

#include "control/OperatorPort.h"
#include "core/Rounding.h"
#include "gui/Stepping.h"
#include "gui/widgets/SpeedButton.h"
#include "gui/widgets/SpinButton.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace kavro {

MoveArmDialog::MoveArmDialog(QWidget* mainWindow, OperatorPort& port, char decimalSeparator)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), port_(port),
      decimalSeparator_(decimalSeparator) {
    setObjectName("TForm12");
    setWindowTitle(tr("Move arm"));
    setFixedSize(216, 107);
    setWindowModality(Qt::ApplicationModal);

    auto* label = new QLabel(tr("Destination angle [deg]"), this);
    label->setObjectName("Label7");
    label->setGeometry(8, 8, 200, 16);
    angl_ = new QLabel(this);
    angl_->setObjectName("angl");
    angl_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    angl_->setFrameShape(QFrame::Panel);
    angl_->setFrameShadow(QFrame::Sunken);
    QFont bold = angl_->font();
    bold.setBold(true);
    angl_->setFont(bold);
    angl_->setGeometry(8, 30, 90, 24);
    const int tags[] = {500, 50, 5};
    for (int i = 0; i < 3; ++i) {
        const QString name = QString("SpinButton%1").arg(3 - i);
        auto* spin = new SpinButton(name, tags[i], this);
        spin->move(104 + 20 * i, 30);
        connect(spin, &SpinButton::upClicked, this, [this, spin] { step(+1, spin->tag()); });
        connect(spin, &SpinButton::downClicked, this, [this, spin] { step(-1, spin->tag()); });
        spins_[i] = spin;
    }
    moveTo_ = new SpeedButton("SpeedButton1", this);
    moveTo_->setText(tr("Move to"));
    moveTo_->setToolTip(tr("Move arm to desired angle"));
    moveTo_->setCheckable(true);
    moveTo_->setGeometry(8, 70, 90, 26);
    connect(moveTo_, &SpeedButton::clicked, this, &MoveArmDialog::moveToClick);
    auto* close = new QPushButton(tr("Close"), this);
    close->setObjectName("BitBtn1");
    close->setGeometry(128, 70, 80, 26);
    connect(close, &QPushButton::clicked, this, &MoveArmDialog::reject);
}

void MoveArmDialog::openAt(std::int32_t armPosition) {
    angl_->setText(displayText(armPosition / 20.0, 2, decimalSeparator_));
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    show();
}

void MoveArmDialog::releaseMove() {
    moveTo_->setChecked(false);
}

void MoveArmDialog::setSpinsEnabled(bool enabled) {
    for (auto* spin : spins_)
        spin->setEnabled(enabled);
}

void MoveArmDialog::step(int direction, int hundredths) {
    const auto view = port_.view();
    stepArmAngle(*angl_, decimalSeparator_, direction, hundredths, view.lowerLimitPosition,
                 view.upperLimitPosition);
}

void MoveArmDialog::moveToClick() {
    if (!moveTo_->isChecked()) {
        port_.postStop();
        return;
    }
    const auto view = port_.view();
    const auto target =
        std::clamp<std::int64_t>(nint(displayedHundredths(*angl_, decimalSeparator_) / 5.0),
                                 view.lowerLimitPosition, view.upperLimitPosition);
    port_.postMove(std::int32_t(target));
}

void MoveArmDialog::reject() {
    if (moveTo_->isChecked())
        port_.postStop();
    QDialog::reject();
}

void MoveArmDialog::closeForLostLink() {
    releaseMove();
    QDialog::reject();
}

} // namespace kavro
