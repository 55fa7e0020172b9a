// The whole program on the built-in simulator: a short scan, saved, loaded back, closed.
#include "GuiTest.h"
#include "gui/ScalarWindow.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QSet>
#include <algorithm>
#include <filesystem>

namespace kavro::test {
namespace {

using ProgramTest = GuiTest;

TEST_F(ProgramTest, ScansSavesLoadsAndCloses) {
    startConnected();
    // A ten-degree range around the arm at 0.5 degree and 0.1 s.
    control<QAbstractButton>("setup")->click();
    QWidget* setup = window("TForm4");
    spin(setup, "SpinButton9", true, 5);
    spin(setup, "SpinButton12", false, 20);
    ASSERT_EQ(text("loangl", setup), "40.00 ");
    ASSERT_EQ(text("hiangl", setup), "50.00 ");
    setup->findChild<QAbstractButton*>("BitBtn5")->click();
    setup->findChild<QAbstractButton*>("BitBtn1")->click();
    pick(list("st"), 0);
    spin(main(), "SpinButton2", false, 30);
    ASSERT_TRUE(waitFor([&] { return list("lista")->itemText(0) == "Live at 0.5/0.1  [deg/sec]"; }))
        << list("lista")->itemText(0).toStdString();

    button("HV")->click(); // the detector counts only with its HV on
    ASSERT_TRUE(waitFor([&] {
        return control<QLabel>("CHV")->palette().color(QPalette::WindowText) != QColor(Qt::gray);
    }));
    button("rec")->click();
    QSet<QString> states;
    ASSERT_TRUE(waitFor(
        [&] {
            states << text("scanstate");
            return text("scanstate") == "Idle (press reset to enable changes)";
        },
        120000))
        << text("scanstate").toStdString();
    EXPECT_TRUE(states.contains("Repositioning to 40.00 deg"))
        << states.values().join('|').toStdString();
    EXPECT_TRUE(std::any_of(states.begin(), states.end(), [](const QString& s) {
        return s.startsWith("Scanning 40.00 deg to ");
    }));
    EXPECT_FALSE(button("rec")->isChecked());
    EXPECT_FALSE(control<QWidget>("SpinButton3")->isEnabled()) << "settings locked by readings";

    dialogs->files.push_back(FileChoice{QString::fromStdString(path("nacl")), 1});
    control<QAbstractButton>("BitBtn4")->click();
    ASSERT_TRUE(std::filesystem::exists(path("nacl.rtg")));
    EXPECT_EQ(list("lista")->itemText(0), "Live at 0.5/0.1  [deg/sec]");
    dialogs->files.push_back(FileChoice{QString::fromStdString(path("nacl.rtg")), 1});
    control<QAbstractButton>("BitBtn5")->click();
    ASSERT_EQ(list("lista")->count(), 2);
    EXPECT_EQ(list("lista")->itemText(1), "nacl.rtg: 0.5/0.1  [deg/sec]");
    control<QPlainTextEdit>("comment")->setPlainText("NaCl");

    dialogs->answers = {QMessageBox::No};
    QCloseEvent event;
    QCoreApplication::sendEvent(main(), &event);
    EXPECT_TRUE(event.isAccepted());
    EXPECT_EQ(dialogs->texts(), QStringList{"Scan : nacl.rtg is modified. Save changes?"});
    program.reset(); // ends the thread; a hang here fails by the test's time limit
}

TEST_F(ProgramTest, CanBeBuiltTwiceInOneProcess) {
    for (int i = 0; i < 2; ++i) {
        startConnected();
        program.reset();
    }
}

// Scalar rows are measurements as scans are: the exit asks before dropping them, and a
// cancelled save keeps the program open.
TEST_F(ProgramTest, ExitAsksBeforeDroppingUnsavedScalarRows) {
    startConnected();
    control<QAbstractButton>("smode")->click();
    auto* scalar = static_cast<ScalarWindow*>(window("TForm13"));
    control<QAbstractButton>("Button1", scalar)->click();
    ASSERT_TRUE(waitFor([&] { return !scalar->table().empty(); }));
    control<QAbstractButton>("BitBtn7", scalar)->click();

    const auto exitAccepted = [&] {
        QCloseEvent event;
        QCoreApplication::sendEvent(main(), &event);
        return event.isAccepted();
    };
    const QString question = "Scalar measurements are not saved. Save changes?";
    dialogs->answers = {QMessageBox::Cancel};
    EXPECT_FALSE(exitAccepted());
    dialogs->answers = {QMessageBox::Yes}; // and the file dialog cancelled
    EXPECT_FALSE(exitAccepted());
    dialogs->answers = {QMessageBox::Yes};
    dialogs->files.push_back(FileChoice{QString::fromStdString(path("rates.txt")), 1});
    EXPECT_TRUE(exitAccepted());
    EXPECT_TRUE(std::filesystem::exists(path("rates.txt")));
    EXPECT_EQ(dialogs->texts(), QStringList({question, question, question}));
}

} // namespace
} // namespace kavro::test
