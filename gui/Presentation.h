#pragma once

#include <QFont>
#include <QPalette>

class QWidget;

namespace kavro {

// A window shown on a projector: full screen, its fonts scaled by the teacher's factor,
// black on white. Leaving restores the font, the colours and the window's former state.
class Presentation {
public:
    explicit Presentation(QWidget& window) : window_(window) {}

    void enter(double factor);
    void leave();
    bool active() const { return active_; }

    // Black on white with strong frames, for any widget that is projected.
    static QPalette highContrastPalette();

private:
    QWidget& window_;
    bool active_ = false;
    QFont font_;
    QPalette palette_;
    Qt::WindowStates states_;
};

} // namespace kavro
