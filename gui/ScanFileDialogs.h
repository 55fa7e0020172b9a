#pragma once

#include <QString>
#include <filesystem>
#include <memory>

class QWidget;

namespace kavro {

class Dialogs;
class ExportProgress;
class trecdata;

// The main window's save and open dialogs for scan records: the file types, the proposed
// name, the extension by type, and the writers behind each type.
class ScanFileDialogs {
public:
    // `safetyPath`: the live record's safety copy, told of each scan file before it is
    // written (empty: none).
    ScanFileDialogs(QWidget* mainWindow, Dialogs& dialogs, ExportProgress& progress,
                    char decimalSeparator, std::filesystem::path safetyPath);

    // False only when a scan file or text file could not be written. Cancelling is no
    // failure. The record is locked while it is written.
    bool saveWithDialog(trecdata* record, bool scanFileOnly);
    // The open dialog and the file's record; null when cancelled or refused (after saying
    // why).
    std::unique_ptr<trecdata> openScanFile();

private:
    QWidget* mainWindow_;
    Dialogs& dialogs_;
    ExportProgress& progress_;
    char decimalSeparator_;
    std::filesystem::path safetyPath_;
    int lastType_ = 1;
};

// The chosen name with everything from the last "." of its file name on replaced by the
// extension of the chosen type (1 scan file, 2 text, 3 spreadsheet; others count as 1).
QString nameForType(const QString& chosen, int type);

} // namespace kavro
