// The program's start, its windows, the layout and the hints.
#include "GuiTest.h"
#include "gui/DiagnosticsWindow.h"
#include "gui/ScanFileDialogs.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QHelpEvent>
#include <QScrollArea>
#include <QToolTip>
#include <stdexcept>

namespace kavro::test {
namespace {

using StartTest = GuiTest;

TEST_F(StartTest, FirstStartWithoutSettingsFileShowsTheDefaults) {
    start();
    EXPECT_EQ(main()->windowTitle(), "KAVRO DRIVER USB v2.44");
    EXPECT_EQ(text("sfrq"), "0.1 ");
    EXPECT_EQ(list("st")->currentText(), "0.5 deg");
    EXPECT_EQ(list("range")->currentText(), "auto");
    EXPECT_EQ(list("lista")->count(), 1);
    EXPECT_EQ(list("lista")->itemText(0), "Live at 0.5 deg angular res.");
    EXPECT_FALSE(control<QWidget>("BitBtn2")->isEnabled()) << "Close";
    EXPECT_FALSE(control<QWidget>("SpeedButton2")->isEnabled()) << "print";
    EXPECT_TRUE(button("speaker")->isChecked());
    auto* setup = window("TForm4");
    EXPECT_TRUE(control<QCheckBox>("shints", setup)->isChecked());
    EXPECT_TRUE(control<QCheckBox>("showwarn", setup)->isChecked());
    // on the simulator, with what to press first
    EXPECT_EQ(button("rec")->toolTip(),
              "Start scaning\n(simulator: press HV first, then this button)");
    EXPECT_EQ(control<QWidget>("BitBtn5")->toolTip(), "Load saved scan");
}

TEST_F(StartTest, EveryWindowExistsOnceWithItsCaption) {
    start();
    const std::pair<const char*, const char*> windows[] = {
        {"TForm1", "KAVRO DRIVER USB v2.44"},    {"TForm4", "Setup"},
        {"TForm5", "Exporting data to Excel"},   {"TForm6", "Print"},
        {"TForm11", "Regions of interest"},      {"TForm12", "Move arm"},
        {"TForm13", "KAVRO DRIVER SCALAR MODE"}, {"TForm14", nullptr},
        {"TForm15", "KAVRO DRIVER USB"},         {"TForm16", nullptr}};
    for (const auto& [name, caption] : windows) {
        QWidget* w = window(name);
        ASSERT_NE(w, nullptr) << name;
        if (caption) {
            EXPECT_EQ(w->windowTitle(), caption) << name;
        }
    }
    EXPECT_TRUE(main()->isVisible());
}

TEST_F(StartTest, SettingsOfTheLastRunAreRestoredAndWrittenBack) {
    writeText(settingsFile(), "[scan]\ntime=25\nres=2\n[Hints]\nshow=0\n[Warns]\nshow=0\n");
    start();
    EXPECT_EQ(text("sfrq"), "2.5 ");
    EXPECT_EQ(list("st")->currentIndex(), 2);
    EXPECT_FALSE(control<QCheckBox>("shints", window("TForm4"))->isChecked());
    EXPECT_FALSE(control<QCheckBox>("showwarn", window("TForm4"))->isChecked());
    program.reset();
    const std::string ini = readText(settingsFile());
    EXPECT_NE(ini.find("time=25"), std::string::npos) << ini;
    EXPECT_NE(ini.find("res=2"), std::string::npos) << ini;
}

TEST_F(StartTest, ResolutionOutsideTheListLeavesNoSelection) {
    writeText(settingsFile(), "[scan]\nres=7\n");
    start();
    EXPECT_EQ(list("st")->currentIndex(), -1);
}

TEST_F(StartTest, BadCommandLinesAreRefusedWithOneLine) {
    const QStringList bad[] = {
        {"kavro", "--bogus"},
        {"kavro", "--port"},
        {"kavro", "--simulate", "--port", "/dev/null"},
        {"kavro", "--sim-anode", "Mo"}, // the simulator's options need --simulate
        {"kavro", "--simulate", "--sim-crystal", "quartz"},
        {"kavro", "--simulate", "--seed"}};
    for (const auto& arguments : bad) {
        EXPECT_THROW(Program{arguments}, std::invalid_argument)
            << arguments.join(' ').toStdString();
        EXPECT_THROW(Program::informationFor(arguments), std::invalid_argument);
    }
    EXPECT_TRUE(Program::informationFor({"kavro", "--help"})->contains("--simulate"));
    EXPECT_TRUE(Program::informationFor({"kavro", "--version"})->startsWith("kavro "));
    EXPECT_FALSE(Program::informationFor({"kavro", "--simulate"}));
    EXPECT_FALSE(Program::informationFor(
        {"kavro", "--simulate", "--sim-anode", "Mo", "--sim-crystal", "LiF", "--seed", "3"}));
}

TEST_F(StartTest, PlotAreaKeepsItsMarginsAtEverySize) {
    start();
    auto* panel1 = control<QWidget>("Panel1");
    auto* plotArea = control<QScrollArea>("ScrollBox1");
    for (const QSize size : {QSize(810, 612), QSize(1200, 900), QSize(400, 300)}) {
        main()->resize(size);
        EXPECT_EQ(plotArea->x(), 50);
        EXPECT_EQ(panel1->width() - (plotArea->x() + plotArea->width()), 30);
        auto* panel3 = control<QWidget>("Panel3");
        EXPECT_GE(panel3->width(), 800);
        EXPECT_GE(panel3->height(), 570);
        // The command bar: Exit at the right edge, Setup left of it by the gap.
        auto* exit = control<QWidget>("BitBtn7");
        EXPECT_EQ(exit->x() + exit->width() + 8, control<QWidget>("Panel2")->width());
    }
}

TEST(FitToScreen, ShrinksAndCentresOnlyWhereTheWindowDoesNotFit) {
    struct Case {
        QRect window;
        QSize screen;
        QRect fitted;
    };
    const Case cases[] = {
        {{10, 20, 810, 642}, {1920, 1080}, {10, 20, 810, 642}},
        {{10, 20, 810, 642}, {1024, 600}, {10, 0, 810, 600}},
        {{10, 200, 810, 642}, {1024, 768}, {10, 63, 810, 642}},
        {{300, 20, 810, 642}, {800, 1080}, {0, 20, 800, 642}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MainWindow::fitToScreen(c.window, c.screen), c.fitted);
}

TEST(SaveName, ExtensionFollowsTheChosenType) {
    EXPECT_EQ(nameForType("/d/scan1.RTG", 2), "/d/scan1.txt");
    EXPECT_EQ(nameForType("/d/data", 1), "/d/data.rtg");
    EXPECT_EQ(nameForType("/d.x/data", 3), "/d.x/data.xlsx");
    EXPECT_EQ(nameForType("/d/a.b.c", 7), "/d/a.b.rtg");
}

TEST_F(StartTest, HintsOffKeepTheTextButShowNoTooltip) {
    start();
    auto* shints = control<QCheckBox>("shints", window("TForm4"));
    auto* save = control<QWidget>("BitBtn4");
    const auto hover = [&] {
        QToolTip::hideText();
        waitFor([] { return !QToolTip::isVisible(); }, 3000);
        QHelpEvent event(QEvent::ToolTip, QPoint(2, 2), save->mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(save, &event);
        return QToolTip::isVisible();
    };
    ASSERT_TRUE(shints->isChecked());
    EXPECT_TRUE(hover());
    shints->click();
    ASSERT_FALSE(shints->isChecked());
    EXPECT_FALSE(hover());
    EXPECT_EQ(save->toolTip(), "Save scan");
    shints->click();
    EXPECT_TRUE(hover());
    QToolTip::hideText();
}

TEST_F(StartTest, HelpLeadsOnToTheDiagnosticsReport) {
    startConnected();
    control<QAbstractButton>("SpeedButton3")->click();
    QWidget* notice = window("TForm15");
    ASSERT_TRUE(notice->isVisible());
    control<QAbstractButton>("diagnostics", notice)->click();
    EXPECT_FALSE(notice->isVisible());
    auto* diagnostics = static_cast<DiagnosticsWindow*>(window("Diagnostics"));
    ASSERT_TRUE(diagnostics->isVisible());
    ASSERT_TRUE(waitFor([&] { return !diagnostics->examining(); }));
    // On the simulator the report says so, and what the real link lacks is no problem.
    const QString report = diagnostics->reportText();
    EXPECT_TRUE(report.startsWith("Apparatus: the simulator built into kavro"))
        << report.toStdString();
    EXPECT_TRUE(report.contains("FTDI converters:"));
    EXPECT_TRUE(report.contains("udev rule 60-kavro.rules: "));
    EXPECT_FALSE(report.contains("No converter described")) << report.toStdString();
}

TEST_F(StartTest, EndsWhileTheDiagnosticsExamine) {
    start();
    static_cast<DiagnosticsWindow*>(window("Diagnostics"))->examine();
    program.reset(); // the report may be on its way to a window thread that is ending
}

} // namespace
} // namespace kavro::test
