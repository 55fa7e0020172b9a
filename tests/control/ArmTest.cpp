#include "ThreadFixture.h"
#include "control/Codes.h"

namespace kavro::test {
namespace {

class Arm : public ThreadTest {};

TEST_F(Arm, MoveRunsToTheTargetAndEndsWithTheIdleGate) {
    connect();
    const auto m = mark();
    port->postMove(1000);
    ASSERT_TRUE(runUntil([&] { return trs->scanState == ScanState::MovingArm; }));
    EXPECT_EQ(procs.stateTexts.back(), "Moving arm");
    ASSERT_TRUE(runUntil(
        [&] { return trs->scanState == ScanState::Idle && !trs->runActive && settled(); }));
    const Bytes sent = sentSince(m);
    EXPECT_TRUE(contains(sent, {'T', 0x00, 0x02, 0x1B, 0x03, 0xE8, 'S', 0x00}));
    EXPECT_TRUE(contains(sent, {'T', 0x00, 0x32}));
    EXPECT_EQ(trs->armPosition, 1000);
    EXPECT_EQ(trs->armText, "50.00 deg. ");
    EXPECT_EQ(trs->settingsImage.lastPosition, 1000);
    EXPECT_GE(procs.count("releaseMoveButton"), 1);
}

TEST_F(Arm, ReachingTheUpperLimitMarksTheArmAtTheLimit) {
    connect();
    port->postMove(2400);
    ASSERT_TRUE(runUntil([&] { return trs->armPosition == 2400; }));
    EXPECT_TRUE(trs->atLimit);
    port->postMove(2390);
    ASSERT_TRUE(runUntil([&] { return trs->armPosition == 2390; }));
    EXPECT_FALSE(trs->atLimit);
}

TEST_F(Arm, CalibrationWithRescanStartsTheScanWhenItEnds) {
    connect();
    port->postAutoCoarse(true);
    ASSERT_TRUE(runUntil([&] { return settled(); }));
    const auto m = mark();
    port->postStartScan(); // with the image's autoCoarse set: calibration first
    ASSERT_TRUE(runUntil([&] { return trs->coarseCalibrating; }));
    EXPECT_EQ(procs.stateTexts.back(), "Coarse angle calibration");
    ASSERT_TRUE(runUntil([&] { return trs->scanState == ScanState::Repositioning; }, 100000));
    EXPECT_FALSE(trs->coarseCalibrating);
    EXPECT_FALSE(trs->rescanAfterCalibration);
    EXPECT_TRUE(contains(sentSince(m), {0x01}));
}

TEST_F(Arm, SettingTheRangeSendsOffsetAndEachLimitAwaitingAcknowledgement) {
    connect();
    const auto m = mark();
    port->postArmRange(400, 2200);
    ASSERT_TRUE(runUntil([&] { return settled(); }));
    const std::vector<Bytes> expected{
        {'O', 0x00, 0x00}, {'a', 0x01, 0x90}, {'O', 0x00, 0x00}, {'A', 0x08, 0x98}};
    std::vector<Bytes> commands = commandsIn(sentSince(m));
    std::erase(commands, Bytes{0x0E}); // leave out the idle polls
    EXPECT_EQ(commands, expected);
    EXPECT_EQ(trs->settingsImage.armMinStored, 400);
    EXPECT_EQ(trs->settingsImage.armMaxStored, 2200);
    EXPECT_EQ(trs->armMin, 400); // the live record is rebuilt on the new lower limit
    auto guard = trs->liveRecord->lock();
    EXPECT_EQ(trs->liveRecord->startPos, 400);
}

TEST_F(Arm, DeclaringThePositionSendsOffsetThenPosition) {
    connect();
    const auto m = mark();
    port->postDeclarePosition(900);
    ASSERT_TRUE(runUntil([&] { return settled(); }));
    EXPECT_TRUE(contains(sentSince(m), {'O', 0x00, 0x00, 'W', 0x03, 0x84}));
}

TEST_F(Arm, AlignStartToTheAngularStep) {
    struct Case {
        int step;
        std::int32_t position;
        bool ok;
        std::int32_t aligned; // -1: no alignment run queued
    };
    const Case cases[] = {
        {4, 903, true, 904},  {4, 904, true, -1}, {4, 2402, false, -1}, {10, 900, true, -1},
        {10, 901, true, 910}, {2, -3, true, -2},  {1, 901, true, -1},
    };
    trs->settingsImage.armMaxStored = 2400;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        {
            auto guard = trs->liveRecord->lock();
            trs->liveRecord->angularStep = c.step;
        }
        trs->armPosition = c.position;
        trs->commandQueue.clear();
        trs->alignedStart = -1;
        EXPECT_EQ(trs->alignStart(), c.ok);
        EXPECT_EQ(trs->alignedStart, c.aligned);
        if (c.aligned != -1) {
            EXPECT_EQ(trs->commandQueue.take(), code::FastGate);
            EXPECT_EQ(trs->commandQueue.take(), code::AlignTarget);
            EXPECT_EQ(trs->commandQueue.take(), code::AlignRun);
        }
        EXPECT_TRUE(trs->commandQueue.empty());
    }
}

// Setting the range the live record already spans (300 to 2400) keeps the record and drops
// the regions below the lower limit: from the image those that start below it, from the
// record those that start or end below it.
TEST_F(Arm, SameRangeAgainDropsRegionsBelowTheLowerLimitWithoutRebuilding) {
    struct Case {
        std::vector<Roi> regions, keptInImage, keptInRecord;
    };
    const Case cases[] = {
        {{{200, 250}, {400, 500}}, {{400, 500}}, {{400, 500}}},
        {{{250, 350}, {400, 500}, {500, 600}}, {{400, 500}, {500, 600}}, {{400, 500}, {500, 600}}},
        {{{400, 500}, {320, 280}}, {{400, 500}, {320, 280}}, {{400, 500}}},
        {{{300, 400}}, {{300, 400}}, {{300, 400}}},
    };
    using Pairs = std::vector<std::pair<int, int>>;
    const auto pairs = [](auto first, auto last) {
        Pairs out;
        for (; first != last; ++first)
            out.emplace_back(first->start, first->end);
        return out;
    };
    connect();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.regions.front().start);
        trs->settingsImage.roiCount = std::uint8_t(c.regions.size());
        for (std::size_t i = 0; i < c.regions.size(); ++i)
            trs->settingsImage.rois[i] = {c.regions[i].start, c.regions[i].end};
        {
            auto guard = trs->liveRecord->lock();
            trs->liveRecord->replaceRois(c.regions);
        }
        const int rebuilds = procs.count("rebuildLiveRecord");
        const int redisplays = procs.count("redisplayLiveRecord");
        port->postArmRange(300, 2400);
        ASSERT_TRUE(runUntil([&] { return settled(); }));
        EXPECT_EQ(procs.count("rebuildLiveRecord"), rebuilds);
        EXPECT_GT(procs.count("redisplayLiveRecord"), redisplays);
        const auto& image = trs->settingsImage;
        EXPECT_EQ(pairs(image.rois.begin(), image.rois.begin() + image.roiCount),
                  pairs(c.keptInImage.begin(), c.keptInImage.end()));
        auto guard = trs->liveRecord->lock();
        const auto& record = *trs->liveRecord;
        EXPECT_EQ(pairs(record.rois.begin(), record.rois.begin() + record.roiCount),
                  pairs(c.keptInRecord.begin(), c.keptInRecord.end()));
    }
}

} // namespace
} // namespace kavro::test
