#pragma once

#include <QDialog>

class QProgressBar;
class QTimer;

namespace kavro {

class OperatorPort;

// Covers the time of one scalar measurement: a progress bar stepped every 100 ms and
// "Abort", which asks the thread to end the wait. Only the thread's results close it.
class WaitingWindow : public QDialog { // objectName "TForm14"
    Q_OBJECT
public:
    // Closing results, as the thread gives them.
    enum Result { Ok = 1, Cancel = 2, Abort = 3 };

    WaitingWindow(QWidget* parent, OperatorPort& port);

    // Shows the window modally at topLeft with an empty bar of `steps` tenths of a second;
    // returns the closing result.
    int run(int steps, QPoint topLeft);
    // Closes it with the result when it is shown.
    void finish(Result result);

    void reject() override; // Escape does not close it

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    OperatorPort& port_;
    QProgressBar* progress_;
    QTimer* timer_;
};

} // namespace kavro
