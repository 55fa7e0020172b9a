#pragma once

#include "core/HighVoltage.h"

#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class QComboBox;
class QFrame;
class QLabel;
class QWidget;

namespace kavro {

class SpeedButton;
class SpinButton;

// The control strip under the plot: dwell time with its three spin buttons, angular
// resolution, the experiment's length, the plot's full scale and the detector's HV with its
// spin buttons and switch. Steps are clamped and shown here; what the operator chose is
// signalled for the main window to post.
class ControlStrip : public QObject {
    Q_OBJECT
public:
    static constexpr int height = 57;

    // Creates Panel4 (with Bevel1, sfrq, SpinButton1..5, st, tl, range, HVctrl and HV) in
    // Panel1. `hvLimit` is the apparatus's HV limit where it applies just then.
    ControlStrip(QWidget* panel1, char decimalSeparator,
                 std::function<std::optional<HighVoltage>()> hvLimit, QObject* parent);

    QWidget* panel() const { return panel4_; }
    QComboBox* rangeList() const { return range_; } // the plot's full-scale choice
    int bevelWidth() const;
    // Panel4 along the bottom of Panel1.
    void placeAtBottom();

    std::int32_t dwellTenths() const;
    void showDwellTenths(std::int32_t tenths);
    int stepItem() const;
    void showStep(std::int32_t angularStep); // the thread's step (1, 2, 4, 10)
    void showStepItem(int item);
    void showRemaining(const QString& text);
    void clearRemaining();
    int hvVolts() const;
    void showHvVolts(int volts);
    QString hvText() const;
    void showHvText(const QString& text); // the scalar window's HV display, shown here too
    bool hvDown() const;
    void setHvDown(bool down);

    void setRecordSettingsEnabled(bool enabled); // the spin buttons and the resolution
    void setDwellEnabled(bool enabled);
    SpeedButton* hvSwitch() const { return hv_; }

signals:
    void dwellChosen(std::int32_t tenths);
    void angularStepChosen(std::int32_t step);
    void hvChosen(int volts, const QString& shown);
    void hvSwitched(bool on);

private:
    void layoutColumns(QLabel* dwellLabel, QLabel* stLabel, QLabel* tlLabel, QLabel* rangeLabel,
                       QLabel* hvLabel);
    void dwellStep(int direction, int tag);
    void hvStep(int direction, int tag);

    char decimalSeparator_;
    std::function<std::optional<HighVoltage>()> hvLimit_;
    QWidget* panel1_;
    QWidget* panel4_;
    QFrame* bevel1_;
    QLabel* sfrq_;
    std::array<SpinButton*, 3> dwellSpins_;
    QComboBox* st_;
    QLabel* tl_;
    QComboBox* range_;
    QLabel* hvctrl_;
    std::array<SpinButton*, 2> hvSpins_;
    SpeedButton* hv_;
};

} // namespace kavro
