#pragma once

#include <QDialog>
#include <array>

class QLabel;
class QPushButton;

namespace kavro {

class OperatorPort;
class SpeedButton;
class SpinButton;

// "Move arm": drives the arm to a typed angle. Opened by left Control + M.
class MoveArmDialog : public QDialog {
    Q_OBJECT
public:
    MoveArmDialog(QWidget* mainWindow, OperatorPort& port, char decimalSeparator);

    // Shows the arm's present angle and opens the dialog modally (without waiting).
    void openAt(std::int32_t armPosition);
    // The thread's share: the move ended.
    void releaseMove();
    void setSpinsEnabled(bool enabled);
    // The link is gone: the move ended with it, so the dialog closes without a stop.
    void closeForLostLink();
    // Every way of closing (Close, Esc, the window's close button) stops a moving arm:
    // the arm's own buttons are locked while it moves, so nothing else could.
    void reject() override;

private:
    void step(int direction, int hundredths);
    void moveToClick();

    OperatorPort& port_;
    char decimalSeparator_;
    QLabel* angl_;
    std::array<SpinButton*, 3> spins_;
    SpeedButton* moveTo_;
};

} // namespace kavro
