#include "gui/widgets/SpinButton.h"

#include <QVBoxLayout>

namespace kavro {

SpinButton::SpinButton(const QString& objectName, int tag, QWidget* parent)
    : QWidget(parent), tag_(tag), up_(new QToolButton(this)), down_(new QToolButton(this)) {
    setObjectName(objectName);
    up_->setObjectName("up");
    down_->setObjectName("down");
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    for (auto* b : {up_, down_}) {
        b->setAutoRepeat(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        b->setFocusPolicy(Qt::NoFocus);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(up_);
    layout->addWidget(down_);
    setFixedSize(16, 24);
    connect(up_, &QToolButton::clicked, this, &SpinButton::upClicked);
    connect(down_, &QToolButton::clicked, this, &SpinButton::downClicked);
}

} // namespace kavro
