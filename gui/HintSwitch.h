#pragma once

#include <QObject>
#include <QPointer>
#include <vector>

class QWidget;

namespace kavro {

// Hints on and off for a set of windows: while off, a control's tooltip is not shown, its
// text is kept. Installed on the application for its lifetime.
class HintSwitch : public QObject {
    Q_OBJECT
public:
    explicit HintSwitch(QObject* parent = nullptr);
    ~HintSwitch() override;

    void addWindow(QWidget* window);
    void setShown(bool shown);
    bool shown() const { return shown_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<QPointer<QWidget>> windows_;
    bool shown_ = true;
};

} // namespace kavro
