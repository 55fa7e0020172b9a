// The main window's record display and its list of scans: select, load, save, close,
// reset, the comment, and the questions before unsaved scans are lost.
#include "control/ControlTables.h"
#include "control/OperatorPort.h"
#include "gui/Dialogs.h"
#include "gui/MainWindow.h"
#include "gui/ScalarWindow.h"
#include "gui/ScanFileDialogs.h"
#include "gui/SetupDialog.h"
#include "gui/widgets/SpeedButton.h"
#include "plot/ShownText.h"
#include "scan/EntryText.h"
#include "scan/trecdata.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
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
        plotShowNone();
        setWindowTitle(caption);
        save_->setEnabled(false);
    };
    const auto setComment = [this](const QString& text) {
        fillingComment_ = true;
        comment_->setPlainText(text);
        fillingComment_ = false;
    };
    if (!record && !shownRecord_) {
        showNothing();
        setComment("");
        comment_->setEnabled(currentEntry_ == 0);
        plotRepaint();
    }
    if (record == shownRecord_)
        return;
    if (shownRecord_)
        plotStoreView(*shownRecord_);
    shownRecord_ = record;
    if (record) {
        pointto_->setEnabled(true);
    } else {
        showNothing();
        if (currentEntry_ != 0) {
            setComment("");
            comment_->setEnabled(false);
        } else {
            comment_->setEnabled(true);
        }
        plotRepaint();
    }
    if (!liveRecord_) {
        sfrq_->setEnabled(true);
        reset_->setEnabled(false);
    } else if (record == liveRecord_) {
        lista_->setCurrentIndex(0);
        currentEntry_ = 0;
        close_->setEnabled(false);
    }
    if (record) {
        plotRestoreView(*record);
        save_->setEnabled(true);
        QString text;
        {
            auto guard = record->lock();
            text = QString::fromStdString(record->comment);
        }
        setComment(text);
        comment_->setEnabled(true);
        plotApplyRecord(*record);
    }
    panel4_->setEnabled(record != nullptr);
    plotRepaint();
}

trecdata* MainWindow::entryRecord(int index) const {
    if (index == 0)
        return liveInList_ ? liveRecord_ : nullptr;
    if (index < 0 || index > int(storedRecords_.size()))
        return nullptr;
    return storedRecords_[std::size_t(index - 1)].get();
}

QString MainWindow::storedEntryText(const trecdata& record) const {
    auto guard = record.lock();
    const QString name = QFileInfo(QString::fromStdString(record.fileName)).fileName();
    return name + ": " +
           shownText(entryText("", record.angularStep, record.dwellTime, decimalSeparator_));
}

void MainWindow::listaChange(int index) {
    selectEntry(index);
}

void MainWindow::selectEntry(int index) {
    currentEntry_ = index;
    lista_->setCurrentIndex(index);
    showRecord(entryRecord(index));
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

void MainWindow::commentChange() {
    if (fillingComment_ || !shownRecord_)
        return;
    auto guard = shownRecord_->lock();
    shownRecord_->setComment(comment_->toPlainText().toStdString());
}

void MainWindow::loadClick() {
    auto record = files_->openScanFile();
    if (!record)
        return;
    lista_->addItem(storedEntryText(*record));
    storedRecords_.push_back(std::move(record));
    selectEntry(lista_->count() - 1);
}

void MainWindow::closeClick() {
    const int index = currentEntry_;
    if (index <= 0)
        return;
    trecdata* record = entryRecord(index);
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
    auto removed = std::move(storedRecords_[std::size_t(index - 1)]);
    if (removed.get() == recoveredRecord_)
        recoveredRecord_ = nullptr;
    storedRecords_.erase(storedRecords_.begin() + (index - 1));
    lista_->removeItem(index);
    selectEntry(index < lista_->count() ? index : index - 1);
}

void MainWindow::saveClick() {
    if (!shownRecord_)
        return;
    if (!files_->saveWithDialog(shownRecord_, false)) {
        dialogs_.error(this, tr("Scan save failed."));
        return;
    }
    forgetSafetyCopy(shownRecord_);
    if (currentEntry_ > 0) {
        lista_->setItemText(currentEntry_, storedEntryText(*shownRecord_));
        lista_->setCurrentIndex(currentEntry_);
    }
}

void MainWindow::resetClick() {
    if (confirmErasingLive())
        port().requestRebuild();
    sfrq_->setEnabled(true);
}

bool MainWindow::closeQuery() {
    for (int i = 0; i < lista_->count(); ++i) {
        trecdata* record = entryRecord(i);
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
