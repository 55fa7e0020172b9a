#include "gui/ScanFileDialogs.h"

#include "gui/Dialogs.h"
#include "gui/ExportProgress.h"
#include "scan/SafetyCopy.h"
#include "scan/ScanExport.h"
#include "scan/ScanFile.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace kavro {

namespace {
const char* const scanFileFilter =
    QT_TRANSLATE_NOOP("ScanFileDialogs", "KAVRO record file (*.RTG)|*.RTG");
const char* const allTypesFilter = QT_TRANSLATE_NOOP(
    "ScanFileDialogs",
    "KAVRO record file (*.RTG)|*.RTG|Text file (*.txt)|*.txt|Excel spreadsheet|*.xlsx");
const char* const openFilter =
    QT_TRANSLATE_NOOP("ScanFileDialogs", "KAVRO scan record file (*.RTG)|*.RTG");

QString translated(const char* text) {
    return QCoreApplication::translate("ScanFileDialogs", text);
}

QString withoutExtension(const QString& path) {
    const int slash = int(path.lastIndexOf('/'));
    const int dot = int(path.lastIndexOf('.'));
    return dot > slash ? path.left(dot) : path;
}
} // namespace

QString nameForType(const QString& chosen, int type) {
    static const char* const extensions[] = {".rtg", ".txt", ".xlsx"};
    return withoutExtension(chosen) + extensions[type == 2 || type == 3 ? type - 1 : 0];
}

ScanFileDialogs::ScanFileDialogs(QWidget* mainWindow, Dialogs& dialogs, ExportProgress& progress,
                                 char decimalSeparator, std::filesystem::path safetyPath)
    : mainWindow_(mainWindow), dialogs_(dialogs), progress_(progress),
      decimalSeparator_(decimalSeparator), safetyPath_(std::move(safetyPath)) {}

bool ScanFileDialogs::saveWithDialog(trecdata* record, bool scanFileOnly) {
    FileRequest request;
    request.filters = translated(scanFileOnly ? scanFileFilter : allTypesFilter);
    if (!record)
        return true;
    {
        auto guard = record->lock();
        request.proposedName = withoutExtension(QString::fromStdString(record->fileName));
    }
    request.selectedType = scanFileOnly ? 1 : lastType_;
    request.defaultSuffix = "RTG";
    request.suffixForType = [](int type) -> QString {
        switch (type) {
        case 2:
            return "TXT";
        case 3:
            return "XLS";
        default:
            return "RTG";
        }
    };
    const auto choice = dialogs_.saveFile(mainWindow_, request);
    if (!choice)
        return true;
    if (!scanFileOnly)
        lastType_ = choice->type;
    const QString target = nameForType(choice->path, choice->type);
    // The dialog asked before replacing the name as chosen ("x.RTG"); the type's extension
    // may name another file ("x.rtg"), which must not be replaced unasked.
    if (target != choice->path && QFileInfo::exists(target) &&
        dialogs_.question(
            mainWindow_, QCoreApplication::translate("ScanFileDialogs", "Warning"),
            QCoreApplication::translate("ScanFileDialogs", "%1 already exists. Replace it?")
                .arg(QFileInfo(target).fileName()),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return true;
    const std::string path = target.toStdString();
    const auto write = [&] {
        switch (choice->type) {
        case 2: {
            auto guard = record->lock();
            return bool(exportToText(*record, path, decimalSeparator_));
        }
        case 3: {
            progress_.begin();
            FileOutcome outcome;
            {
                auto guard = record->lock();
                outcome = exportToExcel(*record, path);
            }
            progress_.setPosition(sampleCount - 1);
            progress_.end();
            if (!outcome)
                dialogs_.error(mainWindow_, QCoreApplication::translate(
                                                "ScanFileDialogs", "Error while saveing data."));
            return true;
        }
        default: {
            if (!safetyPath_.empty())
                noteScanFileBeingSaved(safetyPath_, path);
            auto guard = record->lock();
            return bool(writeScanFile(*record, path));
        }
        }
    };
    // The writers report their failures; should one still throw (memory ran out), it is a
    // failed save like any other, and the record stays as it was.
    try {
        return write();
    } catch (const std::exception&) {
        progress_.end();
        return false;
    }
}

std::unique_ptr<trecdata> ScanFileDialogs::openScanFile() {
    FileRequest request;
    request.filters = translated(openFilter);
    request.defaultSuffix = "RTG";
    request.confirmOverwrite = false;
    request.fileMustExist = true;
    const auto choice = dialogs_.openFile(mainWindow_, request);
    if (!choice)
        return nullptr;
    ScanReadResult result;
    try {
        result = readScanFile(choice->path.toStdString());
    } catch (const std::bad_alloc&) {
        result.error = "Not enough memory to read " + choice->path.toStdString();
    }
    if (!result.record)
        dialogs_.error(mainWindow_, QString::fromStdString(result.error));
    return std::move(result.record);
}

} // namespace kavro
