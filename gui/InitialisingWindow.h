#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QTimer;

namespace kavro {

// The borderless notice the control thread shows for about two seconds while it brings
// the apparatus up or rewrites its stored settings; the windows behind it are disabled
// meanwhile.
class InitialisingWindow : public QWidget {
    Q_OBJECT
public:
    InitialisingWindow(QWidget* mainWindow, QWidget* scalarWindow);

    // Hides a showing notice, then shows `text` centred over the main window when that is
    // visible, else over the scalar window.
    void showMessage(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void tick();

    QWidget* mainWindow_;
    QWidget* scalarWindow_;
    QLabel* label_;
    QProgressBar* progress_;
    QTimer* timer_;
};

} // namespace kavro
