#include "gui/HintSwitch.h"

#include <QApplication>
#include <QEvent>
#include <QToolTip>
#include <QWidget>

namespace kavro {

HintSwitch::HintSwitch(QObject* parent) : QObject(parent) {
    qApp->installEventFilter(this);
}

HintSwitch::~HintSwitch() {
    qApp->removeEventFilter(this);
}

void HintSwitch::addWindow(QWidget* window) {
    windows_.emplace_back(window);
}

void HintSwitch::setShown(bool shown) {
    shown_ = shown;
    if (!shown)
        QToolTip::hideText();
}

bool HintSwitch::eventFilter(QObject* watched, QEvent* event) {
    if (shown_ || event->type() != QEvent::ToolTip || !watched->isWidgetType())
        return false;
    const QWidget* window = static_cast<QWidget*>(watched)->window();
    for (const auto& w : windows_)
        if (w == window)
            return true;
    return false;
}

} // namespace kavro
