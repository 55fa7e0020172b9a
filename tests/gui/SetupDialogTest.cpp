// The setup dialog: its steps and clamps, and the HV limit lowering both HV displays.
#include "GuiTest.h"
#include "gui/ScalarWindow.h"

#include <QAbstractButton>
#include <QEvent>

namespace kavro::test {
namespace {

class SetupDialogTest : public GuiTest {
protected:
    QWidget* openSetup() {
        control<QAbstractButton>("setup")->click();
        QWidget* setup = window("TForm4");
        EXPECT_TRUE(setup->isVisible());
        return setup;
    }
    QAbstractButton* hvlon(QWidget* setup) { return setup->findChild<QAbstractButton*>("hvlon"); }
};

TEST_F(SetupDialogTest, RangeStepsKeepTheRangeWithinBoundsAndTenDegreesWide) {
    startConnected();
    QWidget* setup = openSetup();
    ASSERT_EQ(text("loangl", setup), "15.00 ");
    ASSERT_EQ(text("hiangl", setup), "120.00 ");
    struct Case {
        const char* spin;
        bool up;
        const char* display;
        const char* stopsAt;
    };
    const Case cases[] = {
        {"SpinButton9", true, "loangl", "110.00 "},  {"SpinButton9", false, "loangl", "0.00 "},
        {"SpinButton12", true, "hiangl", "130.00 "}, {"SpinButton12", false, "hiangl", "10.00 "},
        {"SpinButton7", true, "loangl", "0.00 "},
    };
    for (const auto& c : cases) {
        spin(setup, c.spin, c.up, 40);
        EXPECT_EQ(text(c.display, setup), c.stopsAt) << c.spin << (c.up ? " up" : " down");
    }
    // Opened before the apparatus's settings arrived, the range reads 0 to 0: the start
    // must not step below 0, which the apparatus would take as a limit near 3277 degrees.
    setup->findChild<QLabel*>("hiangl")->setText("0.00 ");
    spin(setup, "SpinButton9", true, 2);
    EXPECT_EQ(text("loangl", setup), "0.00 ");
}

// Clicks a button the moment it becomes enabled, as an operator's click waiting for it would
// be taken: on the window thread's next turn.
class ClickWhenEnabled : public QObject {
public:
    explicit ClickWhenEnabled(QAbstractButton* button) : button_(button) {
        button->installEventFilter(this);
    }
    bool clicked = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::EnabledChange && button_->isEnabled() && !clicked) {
            clicked = true;
            QMetaObject::invokeMethod(button_, &QAbstractButton::click, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QAbstractButton* button_;
};

TEST_F(SetupDialogTest, OpenedAtTheFirstMomentItShowsTheApparatusRange) {
    start();
    ClickWhenEnabled operatorClick(control<QAbstractButton>("setup"));
    QWidget* setup = window("TForm4");
    ASSERT_TRUE(waitFor([&] { return setup->isVisible(); }));
    EXPECT_EQ(text("loangl", setup), "15.00 ");
    EXPECT_EQ(text("hiangl", setup), "120.00 ");
}

TEST_F(SetupDialogTest, HvLimitStepsStopAtTheTopAndLowerBothHvDisplays) {
    startConnected();
    auto* scalar = static_cast<ScalarWindow*>(window("TForm13"));
    QWidget* setup = openSetup();
    if (hvlon(setup)->isChecked())
        hvlon(setup)->click();
    spin(setup, "SpinButton14", true, 30);
    EXPECT_EQ(text("HVctrl", setup), "1020 ");
    spin(setup, "SpinButton14", false, 4);
    ASSERT_EQ(text("HVctrl", setup), "820 ");
    // The main window's HV to 800 V while the limit is off.
    ASSERT_TRUE(waitFor([&] {
        spin(main(), "SpinButton5", true);
        return text("HVctrl") == "1020 ";
    }));
    spin(main(), "SpinButton5", false, 5);
    spin(main(), "SpinButton4", false, 5);
    ASSERT_EQ(text("HVctrl"), "800 ");

    hvlon(setup)->click(); // on: 820 lies above the HV, nothing lowered
    EXPECT_EQ(text("HVctrl"), "800 ");
    spin(setup, "SpinButton14", false);
    EXPECT_EQ(text("HVctrl", setup), "770 ");
    EXPECT_EQ(text("HVctrl"), "770 ");
    EXPECT_EQ(scalar->hvText(), "770 ");
    hvlon(setup)->click(); // off never changes the HV
    spin(setup, "SpinButton13", false);
    EXPECT_EQ(text("HVctrl"), "770 ");
}

TEST_F(SetupDialogTest, ClosesWhenTheProgramEndsAndKeepsItsSwitches) {
    startConnected();
    QWidget* setup = openSetup();
    setup->findChild<QAbstractButton*>("showwarn")->click();
    setup->findChild<QAbstractButton*>("BitBtn1")->click();
    EXPECT_FALSE(setup->isVisible());
    program.reset();
    const std::string ini = readText(settingsFile());
    EXPECT_NE(ini.find("[Warns]\nshow=0"), std::string::npos) << ini;
}

} // namespace
} // namespace kavro::test
