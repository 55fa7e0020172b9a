#pragma once

#include "scalar/ScalarTable.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace kavro {

class Dialogs;
class OperatorPort;
class ScalarChart;
class SpeedButton;
class TRS;
class WaitingWindow;
struct Enablement;
struct SettingsImage;

// Scalar mode: counting measurements with the arm standing still, one table row each,
// drawn against the independent variable the operator chooses, saved as text, as a
// workbook or into the Moseley's-law workbook. Parameter changes go to the thread as
// requests; the thread calls back on the window thread with settings and results.
class ScalarWindow : public QDialog { // objectName "TForm13", caption "KAVRO DRIVER SCALAR MODE"
    Q_OBJECT
public:
    ScalarWindow(QWidget* parent, OperatorPort& port, Dialogs& dialogs);
    void setWaitingWindow(WaitingWindow& waiting); // Program calls it right after creating TForm14
    // Whether unsaved rows are asked about before "Delete all" removes them (Setup's
    // "Warn on new experiment erases old one").
    void setErasingWarning(std::function<bool()> warns) { warnsBeforeErasing_ = std::move(warns); }

    // The window procedures' shares, called on the window thread while the thread waits:
    void appendResultRow(TRS& trs);                      // one row; the waiting window closes "ok"
    void abortScalarWait();                              // the waiting window closes "abort"
    void showStoredSettings(const SettingsImage& image); // sfrq, HVctrl, HV up, rrs, fs, dp, ft
    void showLiveSettings(const SettingsImage& image);   // rrs, fs, dp, ft
    // rrs, fs, dp, ft, HV; when the link is gone the waiting window and this window close
    // "cancel".
    void applyEnablement(const Enablement& enablement);
    void showCurrentText(const QString& text); // CI
    void setHvDown(bool down);                 // HV follows hvOn
    void setHvText(const QString& text);       // HVctrl set by the main window or setup dialog
    QString hvText() const;

    const ScalarTable& table() const { return table_; }
    // At the program's exit: asks to save rows measured since the last save; false when the
    // operator keeps the program open (cancelled, or the save failed).
    bool closeQuery(QWidget* parent);

signals:
    void hvTextChanged(const QString& text); // the operator stepped the scalar HV

protected:
    bool eventFilter(QObject* watched, QEvent* event) override; // ft's focus loss

private:
    void buildTable();
    QWidget* buildParameters();
    QWidget* buildButtons();
    void stepCountTime(int tag, bool up);
    void stepHv(int tag, bool up);
    // Posts ft, or refuses it with the focus back in ft and a beep.
    void filterThicknessEntered();
    std::optional<double> filterThickness() const; // ft read as a number
    void acquire();
    void deleteRow();
    void deleteAll();
    void keepForUndo(); // the table as it is, before a deletion
    void undoDeletion();
    void modeClick();
    void plotRow(const ScalarTable::Row& row);
    void replotTable();
    void showFit();   // the fit of the chosen variable's experiment and its result line
    void loadTable(); // rows of a table saved before, after the rows there
    void showTable();
    bool save(); // true when the table was written
    void printChart();
    int variable() const;

    OperatorPort& port_;
    Dialogs& dialogs_;
    WaitingWindow* waiting_ = nullptr;
    ScalarTable table_;
    bool unsavedRows_ = false;
    struct Deleted {
        ScalarTable table;
        bool unsaved;
    };
    std::optional<Deleted> beforeDeletion_; // what the last deletion took, for its undo
    QPushButton* undo_ = nullptr;
    std::function<bool()> warnsBeforeErasing_ = [] { return true; };
    char decimalSeparator_;

    QTableWidget* res_;
    ScalarChart* chart_;
    QLabel* fitResult_;
    QLabel* sfrq_;
    QLabel* hvCtrl_;
    SpeedButton* hv_;
    QComboBox* rrs_;
    QComboBox* fs_;
    QComboBox* dp_;
    QLineEdit* ft_;
    QString ftShown_ = "0"; // the thickness the thread has, as ft shows it
    QLabel* ci_;
    QGroupBox* mode_;
    QCheckBox* lc_;
};

} // namespace kavro
