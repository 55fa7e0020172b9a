#pragma once

#include <QDialog>

namespace kavro {

class OperatorPort;

// Placeholder of the scalar count's waiting window.
class WaitingWindow : public QDialog {
    Q_OBJECT
public:
    WaitingWindow(QWidget* parent, OperatorPort& port);
};

} // namespace kavro
