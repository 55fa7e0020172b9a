#include "gui/RegionsPanel.h"

#include <QWidget>

namespace kavro {

RegionsPanel::RegionsPanel(QWidget*, QObject* parent) : QObject(parent) {}

void RegionsPanel::fillFromRecord(const trecdata*) {}

void RegionsPanel::pressByIndex(int index) {
    if (index >= 0 && index <= 5)
        pressed_ = index;
}

void RegionsPanel::layoutInside() {}

} // namespace kavro
