#include "gui/Presentation.h"

#include <QWidget>

namespace kavro {

QPalette Presentation::highContrastPalette() {
    QPalette p;
    for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button,
                            QPalette::AlternateBase, QPalette::ToolTipBase})
        p.setColor(role, Qt::white);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                            QPalette::ToolTipText, QPalette::Dark, QPalette::Shadow})
        p.setColor(role, Qt::black);
    p.setColor(QPalette::Highlight, Qt::black);
    p.setColor(QPalette::HighlightedText, Qt::white);
    return p;
}

void Presentation::enter(double factor) {
    if (!active_) {
        font_ = window_.font();
        palette_ = window_.palette();
        states_ = window_.windowState();
        active_ = true;
    }
    QFont font = font_;
    if (font_.pointSizeF() > 0)
        font.setPointSizeF(font_.pointSizeF() * factor);
    else
        font.setPixelSize(int(font_.pixelSize() * factor));
    window_.setFont(font);
    window_.setPalette(highContrastPalette());
    window_.showFullScreen();
}

void Presentation::leave() {
    if (!active_)
        return;
    active_ = false;
    window_.setFont(font_);
    window_.setPalette(palette_);
    window_.setWindowState(states_);
    window_.show();
}

} // namespace kavro
