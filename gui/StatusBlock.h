#pragma once

#include <QObject>
#include <QString>
#include <string>

class QLabel;
class QWidget;

namespace kavro {

class SpeedButton;

// What the status block shows of the apparatus, as the thread's texts give it.
struct StatusTexts {
    QString intensity;
    QString arm;
    QString current;
    QString voltage;
    bool atLimit = false; // the arm stands at a limit: its position in red
    bool hvOn = false;    // the HV's text grey while it is off
};

// The main window's status block: intensity, arm position, tube current, detector HV, the
// scan's state with a failed safety copy's note, the plot's readout and the help button.
class StatusBlock : public QObject {
    Q_OBJECT
public:
    // Creates Label1 .. Label14, CV, CA, CI, CHV, scanstate, coords and SpeedButton3 in Panel3.
    StatusBlock(QWidget* panel3, QObject* parent);

    // True when the tube current's text changed (the scalar window shows it too).
    bool show(const StatusTexts& texts);
    // The state table's text.
    void showScanState(const QString& stateText);
    // A failed safety copy is said after the state until a copy is written again.
    void showSafetyCopyProblem(const std::string& problem);
    QString currentText() const;
    QLabel* readout() const { return coords_; } // the plot writes its readout here
    // The help button at the block's right edge.
    void placeHelp(int right);

signals:
    void helpRequested();

private:
    QLabel* cv_;
    QLabel* ca_;
    QLabel* ci_;
    QLabel* chv_;
    QLabel* scanstate_;
    QLabel* coords_;
    SpeedButton* help_;
};

} // namespace kavro
