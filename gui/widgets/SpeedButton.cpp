#include "gui/widgets/SpeedButton.h"

namespace kavro {

SpeedButton::SpeedButton(const QString& objectName, QWidget* parent) : QToolButton(parent) {
    setObjectName(objectName);
    setAutoRaise(true);
}

void SpeedButton::nextCheckState() {
    if (isCheckable() && isChecked() && !allUpAllowed_)
        return;
    QToolButton::nextCheckState();
}

} // namespace kavro
