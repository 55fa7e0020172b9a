#pragma once

#include <QObject>

class QButtonGroup;
class QLabel;
class QPushButton;
class QTableWidget;
class QWidget;

namespace kavro {

class trecdata;
class SpeedButton;

// The main window's regions panel: the buttons "All" and "1" .. "5" that choose what the
// plot shows, the grid of the record's regions and the button that opens the editor.
class RegionsPanel : public QObject {
    Q_OBJECT
public:
    // Creates Label16, rngbutton, dall, d1..d5 and aranges inside Panel5 (which the main window
    // owns and places).
    RegionsPanel(QWidget* panel5, QObject* parent);
    void fillFromRecord(
        const trecdata* record);  // aranges rows 1..5, d1..d5 enabled for the regions there are
    void pressByIndex(int index); // 0 "All", 1..5; any other index changes nothing
    int pressedIndex() const;
    void layoutInside(); // the rule for the controls inside Panel5

signals:
    void selected(int pressedIndex); // one of dall..d5 was pressed by the operator (d1Click)
    void editRequested();            // rngbutton ("Edit ROI") clicked

private:
    bool eventFilter(QObject* watched, QEvent* event) override;

    QWidget* panel5_;
    QLabel* label16_;
    QPushButton* rngbutton_;
    QButtonGroup* group_;
    SpeedButton* buttons_[6];
    QTableWidget* aranges_;
};

} // namespace kavro
