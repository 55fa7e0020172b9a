#pragma once

#include <QObject>
#include <QString>
#include <cstdint>

class QComboBox;
class QLabel;
class QWidget;

namespace kavro {

class NumberField;
struct SettingsImage;

// What stands in the beam, on the main window's third status line: the filter with its
// thickness and the rotary radiator. An angle scan records them as they are, so they are in
// sight and settable here as well as in the scalar window.
class BeamControls : public QObject {
    Q_OBJECT
public:
    static constexpr int rowTop = 50;

    // Creates Label17, beamFilter, beamThickness, Label18 and beamRadiator in Panel3.
    BeamControls(QWidget* panel3, char decimalSeparator, QObject* parent);

    void show(const SettingsImage& image);
    void setEnabled(bool enabled);
    // The radiator's element, when one is in the beam ("N/A" is none).
    QString radiatorInBeam() const;

signals:
    void filterChosen(std::uint8_t index);
    void thicknessChosen(double millimetres);
    void radiatorChosen(std::uint8_t index);

private:
    QComboBox* filter_;
    NumberField* thickness_;
    QComboBox* radiator_;
};

} // namespace kavro
