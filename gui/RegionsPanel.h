#pragma once

#include <QObject>

class QWidget;

namespace kavro {

class trecdata;

// Placeholder of the regions-of-interest panel.
class RegionsPanel : public QObject {
    Q_OBJECT
public:
    RegionsPanel(QWidget* panel5, QObject* parent);
    void fillFromRecord(const trecdata* record);
    void pressByIndex(int index);
    int pressedIndex() const { return pressed_; }
    void layoutInside();
signals:
    void selected(int pressedIndex);
    void editRequested();

private:
    int pressed_ = 0;
};

} // namespace kavro
