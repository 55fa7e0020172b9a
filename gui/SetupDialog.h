#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>

class QCheckBox;
class QLabel;

namespace kavro {

class OperatorPort;
class ProfileFile;
class SpinButton;

// "Setup": the arm's declared angle, coarse calibration, the physical arm range, the HV
// limit, and the program's switches (hints, calibration before scans, the erase warning).
class SetupDialog : public QDialog {
    Q_OBJECT
public:
    // What the dialog needs of the windows around it: the main window's HV (volts), the
    // lowering of both HV displays to a limit, and the hint switch of every window.
    struct Surroundings {
        std::function<int()> mainHv;
        std::function<void(int volts)> lowerHv;
        std::function<void(bool shown)> showHints;
    };

    SetupDialog(QWidget* mainWindow, OperatorPort& port, ProfileFile& settings,
                char decimalSeparator, Surroundings surroundings);

    // From the settings file (when the main window is first shown); the hint switch runs.
    void restoreSwitches();
    // Into the settings file (program end).
    void saveSwitches();
    bool warnsBeforeErasing() const;

    // Filled by the main window's Setup button from the settings image, then shown modally.
    void openWith(std::int32_t armMinStored, std::int32_t armMaxStored, bool autoCoarse,
                  std::int32_t armPosition, std::int32_t effectiveOffset);
    // The thread's share: the image's stored HV limit.
    void showStoredLimit(int volts, bool on);

private:
    QLabel* angleDisplay(QWidget* parent, const QString& name, int x, int y);
    void addSpins(QLabel* display, const int (&numbers)[3], const int (&tags)[3], int x, int y,
                  const std::function<void(int, int)>& step);
    void armAngleStep(int direction, int hundredths);
    void rangeStartStep(int direction, int hundredths);
    void rangeEndStep(int direction, int hundredths);
    void hvLimitStep(int direction, int volts);
    void hvlonClick();
    void lowerHvToLimit();
    void showAngle(QLabel* display, std::int64_t hundredths);

    OperatorPort& port_;
    ProfileFile& settings_;
    char decimalSeparator_;
    Surroundings surroundings_;
    QLabel* newArmPos_;
    QLabel* loangl_;
    QLabel* hiangl_;
    QLabel* hvLimit_;
    QCheckBox* hvlon_;
    QCheckBox* shints_;
    QCheckBox* acoarses_;
    QCheckBox* showwarn_;
};

} // namespace kavro
