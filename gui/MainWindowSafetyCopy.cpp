// The live scan's safety copy as the operator meets it: a failed copy on the status line,
// and a copy left unsaved offered back at the next start.
#include "gui/Dialogs.h"
#include "gui/MainWindow.h"
#include "scan/EntryText.h"
#include "scan/SafetyCopy.h"
#include "scan/trecdata.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>

namespace kavro {

void MainWindow::showSafetyCopyProblem(const std::string& problem) {
    const QString safetyCopyNote = tr(" (safety copy failed)");
    QString state = scanstate_->text();
    if (state.endsWith(safetyCopyNote))
        state.chop(safetyCopyNote.size());
    const QString shown = problem.empty() ? state : state + safetyCopyNote;
    if (scanstate_->text() != shown)
        scanstate_->setText(shown);
    scanstate_->setToolTip(QString::fromStdString(problem));
    QPalette colours = scanstate_->palette();
    colours.setColor(QPalette::WindowText, problem.empty()
                                               ? QApplication::palette().color(QPalette::WindowText)
                                               : QColor(Qt::red));
    scanstate_->setPalette(colours);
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
    lista_->addItem(storedEntryText(*copy));
    storedRecords_.push_back(std::move(copy));
    selectEntry(lista_->count() - 1);
}

} // namespace kavro
