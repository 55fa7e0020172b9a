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
    const QString hvOff = "HV is off: the detector counts nothing until HV is on";
    ASSERT_TRUE(waitFor([&] { return text("scanstate") == hvOff; }))
        << text("scanstate").toStdString();
    EXPECT_TRUE(dialogs->shown.empty()) << "no question, the scan runs";
    button("HV")->click();
    EXPECT_TRUE(waitFor([&] {
        return text("scanstate").startsWith("Repositioning") ||
               text("scanstate").startsWith("Scanning");
    })) << text("scanstate").toStdString();
    control<QAbstractButton>("_stop")->click();
    EXPECT_TRUE(waitFor([&] { return text("scanstate").startsWith("Idle"); }));
}

} // namespace
} // namespace kavro::test
