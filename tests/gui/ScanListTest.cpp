// The scan list: load, select, close, save, the comment and the questions at close.
#include "GuiTest.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QTimer>
#include <filesystem>

namespace kavro::test {
namespace {

class ScanListTest : public GuiTest {
protected:
    // Loads a copy of a fixture scan file under `name`.
    void load(const std::string& name) {
        std::filesystem::copy_file(std::string(KAVRO_TEST_DATA) + "/three_regions.rtg", path(name));
        dialogs->files.push_back(FileChoice{QString::fromStdString(path(name)), 1});
        control<QAbstractButton>("BitBtn5")->click();
    }
    QAbstractButton* closeButton() { return control<QAbstractButton>("BitBtn2"); }
    QPlainTextEdit* comment() { return control<QPlainTextEdit>("comment"); }
    bool tryClose() {
        QCloseEvent event;
        QCoreApplication::sendEvent(main(), &event);
        return event.isAccepted();
    }
};

TEST_F(ScanListTest, CloseRemovesTheShownScanAndShowsTheNextOne) {
    start();
    load("A.rtg");
    load("B.rtg");
    auto* lista = list("lista");
    ASSERT_EQ(lista->count(), 3);
    EXPECT_EQ(lista->itemText(1), "A.rtg: 0.2/2.0  [deg/sec]");
    EXPECT_EQ(lista->currentIndex(), 2);
    pick(lista, 1);
    EXPECT_TRUE(closeButton()->isEnabled());
    closeButton()->click();
    ASSERT_EQ(lista->count(), 2);
    EXPECT_TRUE(lista->itemText(1).startsWith("B.rtg"));
    EXPECT_EQ(lista->currentIndex(), 1);
    EXPECT_EQ(program->mainWindow().currentEntry(), 1);
    closeButton()->click();
    EXPECT_EQ(lista->count(), 1);
    EXPECT_EQ(lista->currentIndex(), 0);
    EXPECT_FALSE(closeButton()->isEnabled());
    EXPECT_TRUE(dialogs->shown.empty());
}

TEST_F(ScanListTest, ClosingTheLastEntrySelectsTheNewLast) {
    start();
    load("A.rtg");
    load("B.rtg");
    load("C.rtg");
    closeButton()->click();
    EXPECT_EQ(list("lista")->count(), 3);
    EXPECT_EQ(list("lista")->currentIndex(), 2);
    EXPECT_TRUE(list("lista")->currentText().startsWith("B.rtg"));
}

TEST_F(ScanListTest, AnEditedCommentIsAskedAboutBeforeClosing) {
    start();
    load("A.rtg");
    comment()->setPlainText(comment()->toPlainText()); // typed, ends up unchanged
    dialogs->answers = {QMessageBox::No};
    closeButton()->click();
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].text, "Comment is modified. Proceed without saving?");
    EXPECT_EQ(dialogs->shown[0].icon, QMessageBox::Warning);
    EXPECT_EQ(dialogs->shown[0].defaultButton, QMessageBox::No);
    EXPECT_EQ(list("lista")->count(), 2);
    dialogs->answers = {QMessageBox::Yes};
    closeButton()->click();
    EXPECT_EQ(list("lista")->count(), 1);
}

TEST_F(ScanListTest, ShowingNoRecordWithAStoredEntryCurrentEmptiesAndDisablesTheComment) {
    start();
    load("A.rtg");
    load("B.rtg");
    ASSERT_FALSE(comment()->toPlainText().isEmpty());
    program->mainWindow().showRecord(nullptr);
    EXPECT_TRUE(comment()->toPlainText().isEmpty());
    EXPECT_FALSE(comment()->isEnabled());
    EXPECT_FALSE(control<QWidget>("SpeedButton2")->isEnabled());
}

TEST_F(ScanListTest, SavingAStoredScanUnderANewNameRenamesItsEntry) {
    start();
    load("A.rtg");
    comment()->setPlainText("measured again");
    dialogs->files.push_back(FileChoice{QString::fromStdString(path("renamed.RTG")), 1});
    control<QAbstractButton>("BitBtn4")->click();
    ASSERT_EQ(dialogs->fileRequests.size(), 2u);
    const FileRequest& request = dialogs->fileRequests[1];
    EXPECT_EQ(request.filters,
              "KAVRO record file (*.RTG)|*.RTG|Text file (*.txt)|*.txt|Excel spreadsheet|*.xlsx");
    EXPECT_EQ(request.proposedName, QString::fromStdString(path("A")));
    EXPECT_EQ(request.suffixForType(2), "TXT");
    EXPECT_TRUE(std::filesystem::exists(path("renamed.rtg")));
    EXPECT_TRUE(list("lista")->itemText(1).startsWith("renamed.rtg: "));
    EXPECT_EQ(list("lista")->currentIndex(), 1);
    // Saved, so closing asks nothing.
    closeButton()->click();
    EXPECT_TRUE(dialogs->shown.empty());
}

// The dialog asked about "B.RTG"; the scan goes to "B.rtg", another file on this system.
TEST_F(ScanListTest, AnotherFileNamedByTheTypesExtensionIsReplacedOnlyWhenConfirmed) {
    start();
    load("A.rtg");
    writeText(path("B.rtg"), "kept");
    const auto saveAsB = [&](QMessageBox::StandardButton answer) {
        dialogs->answers = {answer};
        dialogs->files.push_back(FileChoice{QString::fromStdString(path("B.RTG")), 1});
        control<QAbstractButton>("BitBtn4")->click();
    };
    saveAsB(QMessageBox::No);
    EXPECT_EQ(readText(path("B.rtg")), "kept");
    ASSERT_EQ(dialogs->texts(), QStringList{"B.rtg already exists. Replace it?"});
    EXPECT_EQ(dialogs->shown[0].defaultButton, QMessageBox::No);
    saveAsB(QMessageBox::Yes);
    EXPECT_EQ(readText(path("B.rtg")).substr(0, 4), "KVRO");
    EXPECT_FALSE(std::filesystem::exists(path("B.RTG")));
}

TEST_F(ScanListTest, TextAndSpreadsheetSavesLeaveTheScanModified) {
    start();
    load("A.rtg");
    comment()->setPlainText("x");
    dialogs->files.push_back(FileChoice{QString::fromStdString(path("out.RTG")), 2});
    dialogs->files.push_back(FileChoice{QString::fromStdString(path("out")), 3});
    control<QAbstractButton>("BitBtn4")->click();
    control<QAbstractButton>("BitBtn4")->click();
    EXPECT_TRUE(std::filesystem::exists(path("out.txt")));
    EXPECT_TRUE(std::filesystem::exists(path("out.xlsx")));
    EXPECT_FALSE(window("TForm5")->isVisible());
    EXPECT_EQ(dialogs->fileRequests[2].selectedType, 2) << "the type chosen last time";
    EXPECT_TRUE(list("lista")->itemText(1).startsWith("A.rtg: "));
    dialogs->answers = {QMessageBox::No};
    closeButton()->click();
    EXPECT_EQ(dialogs->shown.size(), 1u);
}

TEST_F(ScanListTest, FailedSaveAndWrongFileAreReported) {
    start();
    load("A.rtg");
    dialogs->files.push_back(FileChoice{QString::fromStdString(path("missing/x.rtg")), 1});
    control<QAbstractButton>("BitBtn4")->click();
    writeText(path("junk.rtg"), "JUNK and more");
    dialogs->files.push_back(FileChoice{QString::fromStdString(path("junk.rtg")), 1});
    control<QAbstractButton>("BitBtn5")->click();
    EXPECT_EQ(dialogs->texts(), (QStringList{"Scan save failed.", "Wrong file format"}));
    EXPECT_EQ(dialogs->shown[1].caption, "Error");
    EXPECT_EQ(dialogs->shown[1].icon, QMessageBox::Critical);
    EXPECT_EQ(list("lista")->count(), 2);
    EXPECT_TRUE(list("lista")->itemText(1).startsWith("A.rtg: "));
}

TEST_F(ScanListTest, CloseQuestionsGoThroughEveryModifiedScanUntilCancel) {
    startConnected();
    comment()->setPlainText("live note");
    load("A.rtg");
    comment()->setPlainText("a");
    load("B.rtg");
    comment()->setPlainText("b");

    dialogs->answers = {QMessageBox::No, QMessageBox::No, QMessageBox::Cancel};
    EXPECT_FALSE(tryClose());
    EXPECT_EQ(dialogs->texts(), (QStringList{"Current live scan is modified. Save changes?",
                                             "Scan : A.rtg is modified. Save changes?",
                                             "Scan : B.rtg is modified. Save changes?"}));
    EXPECT_EQ(dialogs->shown[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);

    dialogs->shown.clear();
    dialogs->answers = {QMessageBox::Cancel};
    EXPECT_FALSE(tryClose());
    EXPECT_EQ(dialogs->shown.size(), 1u) << "nothing is asked after Cancel";
    EXPECT_EQ(list("lista")->count(), 3);

    // Yes saves the live scan as a scan file; a cancelled save gives the scan up.
    dialogs->shown.clear();
    dialogs->answers = {QMessageBox::Yes, QMessageBox::Yes, QMessageBox::No};
    dialogs->files = {FileChoice{QString::fromStdString(path("live")), 1}, std::nullopt};
    EXPECT_TRUE(tryClose());
    EXPECT_EQ(dialogs->shown.size(), 3u);
    EXPECT_TRUE(std::filesystem::exists(path("live.rtg")));
    EXPECT_EQ(dialogs->fileRequests.back().filters, "KAVRO record file (*.RTG)|*.RTG");
}

// The scan printout to a PDF file, through the print dialog as the operator goes: written as
// every file is, so a write-protected one is refused and kept (root's QPrinter wrote over it).
TEST_F(ScanListTest, PrintingAScanToAPdfFileWritesItOrKeepsTheOldOne) {
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed; nothing is sent to it from a test";
    start();
    load("A.rtg");
    const auto printTo = [&](const std::string& file) {
        dialogs->files.push_back(FileChoice{QString::fromStdString(file), 1});
        QTimer::singleShot(0, [] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            dialog->findChild<QAbstractButton*>("BitBtn2")->click(); // Print
        });
        control<QAbstractButton>("SpeedButton2")->click();
    };
    printTo(path("scan.pdf"));
    EXPECT_TRUE(readText(path("scan.pdf")).starts_with("%PDF-"));
    EXPECT_TRUE(dialogs->shown.empty());

    writeText(path("kept.pdf"), "old");
    std::filesystem::permissions(path("kept.pdf"), std::filesystem::perms::owner_read);
    printTo(path("kept.pdf"));
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].text.toStdString(),
              "The printout could not be saved.\n" + path("kept.pdf") + " is write-protected");
    EXPECT_EQ(readText(path("kept.pdf")), "old");
}

} // namespace
} // namespace kavro::test
