#include "FakeDialogs.h"
#include "gui/MainWindow.h"
#include "gui/PlotPanel.h"
#include "gui/Program.h"
#include "plot/PlotPainter.h"
#include "support/TempDir.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace kavro::test {
namespace {

int limePixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == limeColor;
    return n;
}

// A scan started in the program grows in the plot as the simulated apparatus counts.
using LiveScan = TempDirTest;

TEST_F(LiveScan, GrowsPointByPointInThePlot) {
    auto dialogs = std::make_unique<FakeDialogs>();
    dialogs->answers.assign(8, QMessageBox::Yes);
    Program program({"kavro", "--simulate", "--settings", QString::fromStdString(path("rtg.ini"))},
                    std::move(dialogs));
    MainWindow& window = program.mainWindow();
    auto* rec = window.findChild<QAbstractButton*>("rec");
    auto* state = window.findChild<QLabel*>("scanstate");
    // Connected: the button is enabled from the window's creation on, before the thread runs.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return rec->isEnabled() && state->text().startsWith("Idle"); }, 60000));
    // A new user's first steps: the detector's HV on, then the scan button.
    auto* hv = window.findChild<QAbstractButton*>("HV");
    hv->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return hv->isChecked(); }, 10000));
    rec->click();
    auto* plot = window.findChild<PlotPanel*>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return limePixels(plot->plotImage()) >= 3; }, 120000));
    const int early = limePixels(plot->plotImage());
    ASSERT_TRUE(QTest::qWaitFor([&] { return limePixels(plot->plotImage()) > early; }, 60000));
    if (const char* shot = std::getenv("KAVRO_SCREENSHOT"))
        window.grab().save(shot);
}

} // namespace
} // namespace kavro::test
