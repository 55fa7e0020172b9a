// The operator controls of the main window and the move-arm dialog, on the simulator.
#include "GuiTest.h"
#include "control/OperatorPort.h"
#include "gui/ScalarWindow.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>

namespace kavro::test {
namespace {

using OperatorTest = GuiTest;

TEST_F(OperatorTest, DwellTimeClampsAtBothEndsAndReachesTheThread) {
    startConnected();
    spin(main(), "SpinButton2", false, 30); // 1 s steps from the stored dwell
    EXPECT_EQ(text("sfrq"), "0.1 ");
    EXPECT_TRUE(waitFor([&] { return list("lista")->itemText(0) == "Live at 0.1/0.1  [deg/sec]"; }))
        << list("lista")->itemText(0).toStdString();
    spin(main(), "SpinButton3", true, 31); // 10 s steps
    EXPECT_EQ(text("sfrq"), "300.0 ");
    spin(main(), "SpinButton1", true);
    EXPECT_EQ(text("sfrq"), "300.0 ");
    EXPECT_TRUE(
        waitFor([&] { return list("lista")->itemText(0) == "Live at 0.1/300.0  [deg/sec]"; }));
}

TEST_F(OperatorTest, HvClampsAtTheLimitZeroAndTheTopAndTheScalarWindowFollows) {
    startConnected();
    auto* scalar = static_cast<ScalarWindow*>(window("TForm13"));
    auto* setup = window("TForm4");
    auto* hvlon = setup->findChild<QAbstractButton*>("hvlon");
    if (!hvlon->isChecked())
        hvlon->click();
    const QString limit = text("HVctrl", setup);
    ASSERT_TRUE(waitFor([&] {
        spin(main(), "SpinButton5", true);
        return text("HVctrl") == limit;
    })) << limit.toStdString();
    spin(main(), "SpinButton5", false, 30);
    EXPECT_EQ(text("HVctrl"), "0 ");
    spin(main(), "SpinButton4", true);
    EXPECT_EQ(text("HVctrl"), "4 ");
    EXPECT_EQ(scalar->hvText(), "4 ");

    hvlon->click(); // the limit off, as the thread has it once it took the request
    ASSERT_TRUE(waitFor([&] {
        spin(main(), "SpinButton5", true);
        return text("HVctrl") == "1020 ";
    }));
    spin(main(), "SpinButton4", true);
    EXPECT_EQ(text("HVctrl"), "1020 ");
}

TEST_F(OperatorTest, ScanStartAsksBeforeErasingAModifiedLiveScan) {
    startConnected();
    control<QPlainTextEdit>("comment")->setPlainText("a note"); // marks the live record
    auto* rec = button("rec");

    dialogs->answers = {QMessageBox::No};
    rec->click();
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].text, "Current scan will be lost. Proceed without saving?");
    EXPECT_EQ(dialogs->shown[0].caption, "Warning");
    EXPECT_EQ(dialogs->shown[0].defaultButton, QMessageBox::No);
    EXPECT_FALSE(rec->isChecked());
    EXPECT_TRUE(control<QWidget>("sfrq")->isEnabled());
    settle();
    EXPECT_TRUE(text("scanstate").startsWith("Idle"));
    EXPECT_EQ(control<QPlainTextEdit>("comment")->toPlainText(), "a note");

    dialogs->answers = {QMessageBox::Yes};
    rec->click();
    ASSERT_TRUE(waitFor([&] { return !text("scanstate").startsWith("Idle"); }));
    EXPECT_TRUE(rec->isChecked());
    EXPECT_EQ(rec->tag(), 1);

    // While the scan is under way a click leaves it pressed and starts nothing.
    rec->click();
    EXPECT_TRUE(rec->isChecked());
    EXPECT_EQ(dialogs->shown.size(), 2u);
    button("_stop")->click();
    EXPECT_TRUE(waitFor([&] { return text("scanstate").startsWith("Idle"); }));
    EXPECT_FALSE(rec->isChecked());
}

TEST_F(OperatorTest, ResetAsksOnlyWhileTheWarningIsTicked) {
    for (const bool warn : {true, false}) {
        SCOPED_TRACE(warn);
        startConnected();
        if (!warn)
            window("TForm4")->findChild<QAbstractButton*>("showwarn")->click();
        auto* comment = control<QPlainTextEdit>("comment");
        comment->setPlainText("kept?");
        dialogs->answers = {QMessageBox::No};
        control<QAbstractButton>("BitBtn3")->click();
        settle();
        EXPECT_EQ(dialogs->shown.size(), warn ? 1u : 0u);
        if (warn) {
            EXPECT_EQ(comment->toPlainText(), "kept?");
            dialogs->answers = {QMessageBox::Yes};
            control<QAbstractButton>("BitBtn3")->click();
        }
        EXPECT_TRUE(waitFor([&] { return comment->toPlainText().isEmpty(); }))
            << "a new live record was made";
        program.reset();
    }
}

void sendKey(QWidget* to, QEvent::Type type, int key, quint32 scanCode) {
    QKeyEvent event(type, key, Qt::NoModifier, scanCode, 0, 0);
    QCoreApplication::sendEvent(to, &event);
}

void controlM(QWidget* to, quint32 controlScanCode) {
    sendKey(to, QEvent::KeyPress, Qt::Key_Control, controlScanCode);
    sendKey(to, QEvent::KeyPress, Qt::Key_M, 58);
    sendKey(to, QEvent::KeyRelease, Qt::Key_M, 58);
    sendKey(to, QEvent::KeyRelease, Qt::Key_Control, controlScanCode);
}

TEST_F(OperatorTest, LeftControlAndMOpensTheMoveArmDialogOnlyWhenIdle) {
    startConnected();
    auto* dialog = window("TForm12");
    auto* lista = list("lista");
    controlM(lista, 105); // right Control
    sendKey(lista, QEvent::KeyPress, Qt::Key_M, 58);
    EXPECT_FALSE(dialog->isVisible());
    controlM(lista, 37);
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d\\d $").match(text("angl", dialog)).hasMatch())
        << text("angl", dialog).toStdString();

    // Stepping up stops at the upper limit; "Move to" there moves the arm, and closing the
    // dialog with the button down stops it.
    spin(dialog, "SpinButton3", true, 30);
    EXPECT_EQ(text("angl", dialog), "120.00 ");
    dialog->findChild<QAbstractButton*>("SpeedButton1")->click();
    ASSERT_TRUE(waitFor([&] { return text("scanstate") == "Moving arm"; }));
    controlM(lista, 37); // not while the arm moves, nor while the dialog shows
    dialog->findChild<QAbstractButton*>("BitBtn1")->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(waitFor([&] { return text("scanstate").startsWith("Idle"); }));
}

// The arm's own buttons are locked while it moves: closing the dialog any way must stop it.
TEST_F(OperatorTest, EveryWayOfClosingTheMoveArmDialogStopsTheArm) {
    startConnected();
    auto* dialog = window("TForm12");
    auto* moveTo = dialog->findChild<QAbstractButton*>("SpeedButton1");
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"Esc", [&] { QTest::keyClick(dialog, Qt::Key_Escape); }},
        {"the window's close button or Alt+F4", [&] { dialog->close(); }},
    };
    for (const auto& [way, close] : ways) {
        SCOPED_TRACE(way);
        controlM(list("lista"), 37);
        ASSERT_TRUE(dialog->isVisible());
        spin(dialog, "SpinButton3", true, 30);
        moveTo->click();
        ASSERT_TRUE(waitFor([&] { return text("scanstate") == "Moving arm"; }));
        close();
        EXPECT_FALSE(dialog->isVisible());
        // The whole way up would take the arm most of a minute.
        EXPECT_TRUE(waitFor([&] { return text("scanstate").startsWith("Idle"); }, 5000))
            << text("scanstate").toStdString();
        EXPECT_FALSE(moveTo->isChecked());
        EXPECT_LT(text("CA").section(' ', 0, 0).toDouble(), 100) << text("CA").toStdString();
    }
}

// The scalar window's HV button follows the thread's HV state itself, not the main
// window's button: a press the apparatus never acknowledged springs back.
TEST_F(OperatorTest, ScalarHvButtonSpringsBackWhenHvStaysOff) {
    startConnected();
    auto* hv = control<SpeedButton>("HV", window("TForm13"));
    ASSERT_FALSE(button("HV")->isChecked());
    hv->setChecked(true); // pressed, its request lost on the way
    EXPECT_TRUE(waitFor([&] { return !hv->isChecked(); }, 5000));
    EXPECT_FALSE(button("HV")->isChecked());
}

// A link lost while the operator has the dialogs open: they close, and the HV and speaker
// buttons spring back as the apparatus is greeted again (it switches both off).
TEST_F(OperatorTest, ALostLinkClosesTheDialogsAndReleasesHvAndSpeaker) {
    auto apparatus = std::make_shared<Apparatus>();
    apparatus->faults().silentAfterSteps = 40; // in the arm's first move
    startConnected(apparatus);
    auto* hv = button("HV");
    auto* speaker = button("speaker");
    hv->click();
    speaker->click();
    ASSERT_TRUE(waitFor([&] {
        return control<QLabel>("CHV")->palette().color(QPalette::WindowText) != QColor(Qt::gray);
    })) << "HV on was acknowledged";
    control<QAbstractButton>("setup")->click();
    QWidget* setup = window("TForm4");
    ASSERT_TRUE(setup->isVisible());
    auto* moveArm = window("TForm12");
    controlM(list("lista"), 37);
    ASSERT_TRUE(moveArm->isVisible());
    spin(moveArm, "SpinButton3", true, 30);
    moveArm->findChild<QAbstractButton*>("SpeedButton1")->click();

    ASSERT_TRUE(waitFor([&] { return text("scanstate") == "Moving arm"; }));
    ASSERT_TRUE(waitFor([&] { return !moveArm->isVisible(); })) << "closed when the link was lost";
    EXPECT_FALSE(setup->isVisible());
    EXPECT_FALSE(moveArm->findChild<QAbstractButton*>("SpeedButton1")->isChecked());
    ASSERT_TRUE(waitFor([&] {
        return button("rec")->isEnabled() && text("scanstate").startsWith("Idle");
    })) << "connected again";
    EXPECT_TRUE(waitFor([&] { return !hv->isChecked() && !speaker->isChecked(); }, 5000));
}

TEST_F(OperatorTest, MoveArmDialogWaitsForTheApparatusSettings) {
    start();
    // Until the settings image is read the arm's limits are unknown and "Move to" would
    // drive the arm to position 0.
    ASSERT_TRUE(waitFor([&] { return program->mainWindow().port().view().running; }));
    controlM(list("lista"), 37);
    EXPECT_FALSE(window("TForm12")->isVisible());
}

TEST_F(OperatorTest, ArmButtonsAtTheLowerLimitMoveNothing) {
    startConnected(); // the simulated arm reports position 0, below its lower limit
    const QString before = text("CA");
    button("sleft")->click();
    auto* ssleft = button("ssleft");
    QTest::mousePress(ssleft, Qt::LeftButton);
    QTest::mouseRelease(ssleft, Qt::LeftButton);
    EXPECT_FALSE(ssleft->isEnabled());
    settle(1000);
    EXPECT_EQ(text("CA"), before);
    EXPECT_TRUE(text("scanstate").startsWith("Idle"));
}

// Tab leaves the comment as it leaves every other control; it never lands in the record.
TEST_F(OperatorTest, TabInTheCommentMovesTheFocus) {
    startConnected();
    main()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main()));
    auto* comment = control<QPlainTextEdit>("comment");
    comment->setFocus();
    QTest::keyClicks(comment, "NaCl");
    QTest::keyClick(comment, Qt::Key_Tab);
    EXPECT_FALSE(comment->hasFocus());
    EXPECT_EQ(comment->toPlainText(), "NaCl");
}

// The HV display is the apparatus's, also while a loaded scan is shown and the scalar
// window or the setup dialog's limit changes it.
TEST_F(OperatorTest, HvFieldShowsTheApparatusHvWhileALoadedScanIsShown) {
    startConnected();
    dialogs->files.push_back(FileChoice{KAVRO_TEST_DATA "/no_offset_byte.rtg", 1});
    control<QAbstractButton>("BitBtn5")->click();
    ASSERT_EQ(list("lista")->currentIndex(), 1);
    auto* scalar = static_cast<ScalarWindow*>(window("TForm13"));
    const QString stepped = QString::number(scalar->hvText().trimmed().toInt() - 80) + " ";
    spin(scalar, "SpinButton5", false, 2);
    EXPECT_EQ(scalar->hvText(), stepped);
    EXPECT_EQ(text("HVctrl"), stepped);
    static_cast<MainWindow*>(main())->lowerHvTo(80);
    EXPECT_EQ(text("HVctrl"), "80 ");
    EXPECT_EQ(scalar->hvText(), "80 ");
}

} // namespace
} // namespace kavro::test
