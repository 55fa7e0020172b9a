// A new user's first minute on the simulator: the plot shows what the first scan counts,
// and a scan started with the detector's HV off says why it counts nothing.
#include "GuiTest.h"
#include "scan/trecdata.h"

namespace kavro::test {
namespace {

using FirstMinute = GuiTest;

TEST_F(FirstMinute, PlotShowsTheScannedRegionAndAScanWithHvOffSaysWhy) {
    startConnected();
    // The factory image's one region, 27 to 33 degrees, not the arm's 15 to 120.
    EXPECT_TRUE(control<QAbstractButton>("d1")->isChecked());
    trecdata* live = program->mainWindow().shownRecord();
    ASSERT_NE(live, nullptr);
    {
        auto guard = live->lock();
        EXPECT_EQ(live->currentRoi, 0);
        EXPECT_LE(live->viewOrigin(), 27 * 20);
        EXPECT_GE(live->viewOrigin() + live->viewSpan(), 33 * 20);
        EXPECT_LE(live->viewSpan(), 10 * 20);
    }

    ASSERT_FALSE(button("HV")->isChecked());
    button("rec")->click();
    // The state keeps the scan's progress; the note beside it says why nothing is counted.
    const auto* note = control<QLabel>("hvnote");
    ASSERT_TRUE(waitFor([&] { return note->isVisible(); }));
    EXPECT_EQ(note->text(), "HV is off: the detector counts nothing until HV is on");
    EXPECT_EQ(note->palette().color(QPalette::WindowText).hue(), 0) << "in red";
    const QString state = text("scanstate");
    EXPECT_TRUE(state.startsWith("Repositioning") || state.startsWith("Scanning"))
        << state.toStdString();
    EXPECT_TRUE(dialogs->shown.empty()) << "no question, the scan runs";
    if (const char* keep = std::getenv("KAVRO_SCREENSHOT"))
        program->mainWindow().grab().save(keep);
    button("HV")->click();
    EXPECT_TRUE(waitFor([&] { return !note->isVisible(); }));
    EXPECT_TRUE(text("scanstate").startsWith("Repositioning") ||
                text("scanstate").startsWith("Scanning"))
        << text("scanstate").toStdString();
    control<QAbstractButton>("_stop")->click();
    EXPECT_TRUE(waitFor([&] { return text("scanstate").startsWith("Idle"); }));
}

} // namespace
} // namespace kavro::test
