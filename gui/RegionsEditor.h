#pragma once

#include "scan/RoiRules.h"

#include <QDialog>

class QTableWidget;

namespace kavro {

class Dialogs;
class trecdata;

// TForm11: the regions of interest of one record, typed in degrees.
class RegionsEditor : public QDialog {
    Q_OBJECT
public:
    RegionsEditor(QWidget* mainWindow, Dialogs& dialogs);
    bool edit(trecdata& record); // fills the grid from the record, runs modally; true after OK
                                 // (regions replaced)

    // Fills the grid from the record and edits it without waiting (edit() then runs it
    // modally).
    void load(trecdata& record);
    // The separator numbers are typed with; the user's locale's unless set.
    void setDecimalSeparator(char separator) { separator_ = separator; }
    AngleCell parseAngleCell(int column, int row) const;
    // The check, the question and the rewrite behind "Apply"; closes with OK when the
    // record's regions were replaced.
    void apply();

private:
    void fillFromRecord();
    void showRegions(const std::vector<Roi>& regions);
    void refuse(int column, int row, const QString& text);

    Dialogs& dialogs_;
    QTableWidget* ranges_;
    trecdata* record_ = nullptr;
    char separator_;
};

} // namespace kavro
