// The main window's record display and its list of scans: select, load, save, close,
// reset, the comment, and the questions before unsaved scans are lost.
#include "control/ControlTables.h"
#include "control/OperatorPort.h"
#include "gui/ControlStrip.h"
#include "gui/Dialogs.h"
#include "gui/MainWindow.h"
#include "gui/PlotPanel.h"
#include "gui/ScalarWindow.h"
#include "gui/ScanFileDialogs.h"
#include "gui/ScanList.h"
#include "gui/SetupDialog.h"
#include "gui/widgets/SpeedButton.h"
#include "scan/trecdata.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QPushButton>

namespace kavro {

namespace {
// The thread takes the close request within a pass; a thread stuck on the link must not
// keep the window from closing.
constexpr int closingWaitMs = 5000;
} // namespace

void MainWindow::showRecord(trecdata* record) {
    print_->setEnabled(record != nullptr);
    const auto showNothing = [this] {
        plot_->setRecord(nullptr);
        plot_->resetView();
        setWindowTitle(caption);
        save_->setEnabled(false);
    };
    if (!record && !shownRecord_) {
        showNothing();
        scans_->showComment("");
        scans_->setCommentEnabled(scans_->current() == 0);
        plot_->repaintAll();
    }
    if (record == shownRecord_)
        return;
    if (shownRecord_)
        plot_->storeView(*shownRecord_);
    shownRecord_ = record;
    if (record) {
        pointto_->setEnabled(true);
    } else {
        showNothing();
        if (scans_->current() != 0) {
            scans_->showComment("");
            scans_->setCommentEnabled(false);
        } else {
            scans_->setCommentEnabled(true);
        }
        plot_->repaintAll();
    }
    if (!liveRecord_) {
        strip_->setDwellEnabled(true);
        reset_->setEnabled(false);
    } else if (record == liveRecord_) {
        scans_->select(0);
        close_->setEnabled(false);
    }
    if (record) {
        plot_->setRecord(record);
        plot_->restoreView(*record);
        save_->setEnabled(true);
        QString text;
        {
            auto guard = record->lock();
            text = QString::fromStdString(record->comment);
        }
        scans_->showComment(text);
        scans_->setCommentEnabled(true);
        plotApplyRecord(*record);
    }
    strip_->panel()->setEnabled(record != nullptr);
    plot_->repaintAll();
}

void MainWindow::selectEntry(int index) {
    scans_->select(index);
    showRecord(scans_->record(index));
    close_->setEnabled(index > 0);
    const auto view = port().view();
    applyEnablement(enablementFor(view.connected, liveModified(), index == 0), true);
}

bool MainWindow::liveModified() const {
    if (!liveRecord_)
        return false;
    auto guard = liveRecord_->lock();
    return liveRecord_->modified;
}

bool MainWindow::confirmErasingLive() {
    if (!liveRecord_ || !liveModified() || !others_.setup->warnsBeforeErasing())
        return true;
    return dialogs_.question(
               this, tr("Warning"), tr("Current scan will be lost. Proceed without saving?"),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void MainWindow::commentChange(const QString& text) {
    if (!shownRecord_)
        return;
    auto guard = shownRecord_->lock();
    shownRecord_->setComment(text.toStdString());
}

void MainWindow::loadClick() {
    auto record = files_->openScanFile();
    if (!record)
        return;
    selectEntry(scans_->add(std::move(record)));
}

void MainWindow::closeClick() {
    const int index = scans_->current();
    if (index <= 0)
        return;
    trecdata* record = scans_->record(index);
    bool modified;
    {
        auto guard = record->lock();
        modified = record->modified;
    }
    if (modified &&
        dialogs_.question(this, tr("Warning"), tr("Comment is modified. Proceed without saving?"),
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    // Freed only after the next entry is shown, which stores the view into it first.
    const auto removed = scans_->remove(index);
    if (removed.get() == recoveredRecord_)
        recoveredRecord_ = nullptr;
    selectEntry(index < scans_->count() ? index : index - 1);
}

void MainWindow::saveClick() {
    if (!shownRecord_)
        return;
    if (!files_->saveWithDialog(shownRecord_, false)) {
        dialogs_.error(this, tr("Scan save failed."));
        return;
    }
    forgetSafetyCopy(shownRecord_);
    if (scans_->current() > 0) {
        scans_->refreshText(scans_->current());
        scans_->select(scans_->current());
    }
}

void MainWindow::resetClick() {
    if (confirmErasingLive())
        port().requestRebuild();
    strip_->setDwellEnabled(true);
}

bool MainWindow::closeQuery() {
    for (int i = 0; i < scans_->count(); ++i) {
        trecdata* record = scans_->record(i);
        if (!record)
            continue;
        QString fileName;
        {
            auto guard = record->lock();
            if (!record->modified)
                continue;
            fileName = QString::fromStdString(record->fileName);
        }
        const QString text =
            fileName.isEmpty()
                ? tr("Current live scan is modified. Save changes?")
                : tr("Scan : %1 is modified. Save changes?").arg(QFileInfo(fileName).fileName());
        const auto answer = dialogs_.question(
            this, tr("Warning"), text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
            QMessageBox::Yes);
        if (answer == QMessageBox::Yes && files_->saveWithDialog(record, true))
            forgetSafetyCopy(record); // a failed or cancelled save gives it up
        else if (answer != QMessageBox::No)
            return false;
    }
    if (!others_.scalar->closeQuery(this))
        return false;
    showRecord(nullptr);
    port().postClosing();
    const QDeadlineTimer deadline(closingWaitMs);
    while (port().closingPending() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return true;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (closeQuery())
        event->accept();
    else
        event->ignore();
}

} // namespace kavro
