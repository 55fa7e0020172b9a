#include "control/ControlTables.h"

#include "control/CommandQueue.h"
#include "control/RequestSet.h"

#include <gtest/gtest.h>

namespace kavro {
namespace {

TEST(Enablement, GroupsFollowConnectionModifiedAndSelection) {
    struct Case {
        bool c, m, l;
        Enablement want;
    };
    const Case cases[] = {
        {true, false, true, {true, true, true, false}},
        {true, false, false, {false, true, true, false}},
        {true, true, true, {false, false, true, false}},
        {false, false, true, {false, false, false, true}},
    };
    for (const auto& k : cases) {
        const auto e = enablementFor(k.c, k.m, k.l);
        EXPECT_EQ(e.recordSettings, k.want.recordSettings) << k.c << k.m << k.l;
        EXPECT_EQ(e.scalarSettings, k.want.scalarSettings) << k.c << k.m << k.l;
        EXPECT_EQ(e.operatorControls, k.want.operatorControls) << k.c << k.m << k.l;
        EXPECT_EQ(e.closeDialogs, k.want.closeDialogs) << k.c << k.m << k.l;
    }
}

TEST(ControlStates, TextsAndButtonsByState) {
    struct Case {
        int state;
        bool online;
        const char* text;
        std::optional<int> recTag;
        std::optional<bool> recEnabled, recDown, pauseEnabled, pauseDown, stopEnabled;
        bool setup, arms;
        RemainingDisplay remaining;
    };
    using R = RemainingDisplay;
    const Case cases[] = {
        {0, true, "Idle", 0, true, false, false, false, false, true, true, R::Estimate},
        {0, false, "Idle", 0, false, false, false, false, false, true, false, R::Estimate},
        {1, true, "Scanning 10.00 deg to 20.00 deg", 1, true, true, true, false, true, false, false,
         R::Unchanged},
        {2, false, "Scan paused 10.00 deg to 20.00 deg", 1, false, false, true, true, true, false,
         false, R::Unchanged},
        {3, true, "Repositioning to 15.50 deg", 1, true, true, false, false, true, false, false,
         R::Unchanged},
        {4, false, "Unconditional scannig", 1, false, true, false, false, true, false, false,
         R::Estimate},
        {5, true, "Moving arm", 1, false, false, false, false, false, false, false, R::Emptied},
        {6, true, "Pause unconditional scan", 0, false, false, true, true, true, false, false,
         R::Estimate},
    };
    for (const auto& k : cases) {
        ScanStateInputs in;
        in.scanState = ScanState(k.state);
        in.online = k.online;
        in.regionText = "10.00 deg to 20.00 deg";
        in.regionStart = 310;
        const auto s = controlStatesFor(in);
        SCOPED_TRACE(k.state);
        EXPECT_EQ(s.scanStateText, k.text);
        EXPECT_EQ(s.rec.tag, k.recTag);
        EXPECT_EQ(s.rec.enabled, k.recEnabled);
        EXPECT_EQ(s.rec.down, k.recDown);
        EXPECT_EQ(s.pause.enabled, k.pauseEnabled);
        EXPECT_EQ(s.pause.down, k.pauseDown);
        EXPECT_EQ(s.stop.enabled, k.stopEnabled);
        EXPECT_EQ(s.setupEnabled, k.setup);
        EXPECT_EQ(s.sleftEnabled, k.arms);
        EXPECT_EQ(s.ssrightEnabled, k.arms);
        EXPECT_EQ(s.remaining, k.remaining);
    }
}

TEST(ControlStates, AdjustingOverCalibrationOverState) {
    ScanStateInputs in;
    in.scanState = ScanState::Scanning;
    in.coarseCalibrating = true;
    EXPECT_EQ(controlStatesFor(in).scanStateText, "Coarse angle calibration");
    EXPECT_EQ(controlStatesFor(in).remaining, RemainingDisplay::Emptied);
    in.adjusting = true;
    const auto s = controlStatesFor(in);
    EXPECT_EQ(s.scanStateText, "Adjusting");
    EXPECT_FALSE(s.rec.tag.has_value()); // the tag stays: a scan is still under way
    EXPECT_EQ(s.stop.enabled, true);
}

TEST(ControlStates, IdleTextNamesUnsavedReadingsAndMovingArmKeepsHeldButton) {
    ScanStateInputs in;
    in.liveModified = true;
    EXPECT_EQ(controlStatesFor(in).scanStateText, "Idle (press reset to enable changes)");
    in.scanState = ScanState::MovingArm;
    in.online = true;
    in.ssleftHeld = true;
    const auto s = controlStatesFor(in);
    EXPECT_TRUE(s.ssleftEnabled);
    EXPECT_FALSE(s.ssrightEnabled);
    EXPECT_FALSE(s.sleftEnabled);
    EXPECT_EQ(s.moveArmSpinsEnabled, false);
}

TEST(CommandQueue, RingKeepsOrderAcrossTheWrapAndYields47WhenEmpty) {
    CommandQueue q;
    EXPECT_EQ(q.take(), 47);
    for (int round = 0; round < 300; ++round) { // walks the read index past slot 511
        q.push({1, 2});
        EXPECT_EQ(q.take(), 1);
        EXPECT_EQ(q.take(), 2);
    }
    q.push({5, 6});
    q.clear();
    EXPECT_TRUE(q.empty());
    EXPECT_EQ(q.take(), 47);
}

TEST(RequestSet, LowestBitFirstAndBitsAbove47Ignored) {
    RequestSet r;
    EXPECT_EQ(r.lowest(), 47);
    r.add(44);
    r.add(9);
    r.add(48);
    EXPECT_EQ(r.lowest(), 9);
    r.remove(9);
    EXPECT_EQ(r.lowest(), 44);
    r.remove(44);
    EXPECT_TRUE(r.empty());
}

} // namespace
} // namespace kavro
