#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace kavro {

// Runs a layout rule whenever the widget is resized.
void onResize(QWidget* widget, std::function<void()> rule);

} // namespace kavro
