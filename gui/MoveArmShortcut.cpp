#include "gui/MoveArmShortcut.h"

#include <QApplication>
#include <QKeyEvent>

namespace kavro {

MoveArmShortcut::MoveArmShortcut(std::function<bool()> trigger, QObject* parent)
    : QObject(parent), trigger_(std::move(trigger)) {
    qApp->installEventFilter(this);
}

MoveArmShortcut::~MoveArmShortcut() {
    qApp->removeEventFilter(this);
}

bool MoveArmShortcut::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool press = event->type() == QEvent::KeyPress;
        if (key->nativeScanCode() == leftControlScanCode && key->key() == Qt::Key_Control)
            leftControlDown_ = press;
        else if (press && key->key() == Qt::Key_M && leftControlDown_ && !key->isAutoRepeat())
            return trigger_();
        return false;
    }
    case QEvent::ApplicationDeactivate:
        leftControlDown_ = false; // its release goes to another program
        return false;
    default:
        return false;
    }
}

} // namespace kavro
