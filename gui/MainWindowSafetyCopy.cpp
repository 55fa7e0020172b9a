// The live scan's safety copy as the operator meets it: a failed copy on the status line,
// and a copy left unsaved offered back at the next start.
#include "gui/Dialogs.h"
#include "gui/MainWindow.h"
#include "gui/ScanList.h"
#include "gui/StatusBlock.h"
#include "scan/SafetyCopy.h"
#include "scan/trecdata.h"

#include <QFileInfo>
#include <QLocale>

namespace kavro {

void MainWindow::showSafetyCopyProblem(const std::string& problem) {
    status_->showSafetyCopyProblem(problem);
}

void MainWindow::forgetSafetyCopy(const trecdata* saved) {
    if ((saved != liveRecord_ && saved != recoveredRecord_) || safetyPath_.empty())
        return;
    {
        // A text or spreadsheet export leaves the readings unsaved, and the copy with them.
        auto guard = saved->lock();
        if (saved->modified)
            return;
    }
    removeSafetyCopy(safetyPath_);
}

void MainWindow::offerSafetyCopy() {
    auto copy = unsavedSafetyCopy(safetyPath_);
    if (!copy)
        return;
    const QString date =
        QLocale().toString(QFileInfo(QString::fromStdString(safetyPath_.string())).lastModified(),
                           QLocale::ShortFormat);
    const auto answer = dialogs_.question(
        this, tr("Confirm"), tr("The last scan of %1 was not saved. Open it?").arg(date),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::Question);
    if (answer != QMessageBox::Yes) {
        removeSafetyCopy(safetyPath_);
        return;
    }
    // Its readings are still to be saved: closing asks about them, and the copy stays until
    // they are.
    copy->modified = true;
    recoveredRecord_ = copy.get();
    selectEntry(scans_->add(std::move(copy)));
}

} // namespace kavro
