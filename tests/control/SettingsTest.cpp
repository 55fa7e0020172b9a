#include "ThreadFixture.h"
#include "control/Codes.h"

#include <cstring>

namespace kavro::test {
namespace {

class Settings : public ThreadTest {};

TEST_F(Settings, HvAndSpeakerFollowTheirAcknowledgements) {
    connect();
    struct Case {
        int bit;
        std::uint8_t byte;
        bool hvOn, speakerOn;
    };
    const Case cases[] = {
        {code::HvOn, 'H', true, false},
        {code::SpeakerOn, 'G', true, true},
        {code::HvOff, 'h', false, true},
        {code::SpeakerOff, 'g', false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bit);
        const auto m = mark();
        post(c.bit);
        ASSERT_TRUE(runUntil([&] { return trs->lastCommand == c.bit && trs->awaitingAck; }));
        EXPECT_FALSE(trs->hvOn == c.hvOn && trs->speakerOn == c.speakerOn); // not before
        ASSERT_TRUE(runUntil([&] { return settled(); }));
        EXPECT_TRUE(contains(sentSince(m), {c.byte}));
        EXPECT_EQ(trs->hvOn, c.hvOn);
        EXPECT_EQ(trs->speakerOn, c.speakerOn);
    }
}

TEST_F(Settings, HighVoltageSettingIsSentAndShownAfterItsAcknowledgement) {
    connect();
    const auto m = mark();
    const int changesBefore = procs.count("showSettingChange");
    port->postHv({100});
    ASSERT_TRUE(runUntil([&] { return settled(); }));
    EXPECT_TRUE(contains(sentSince(m), {'V', 0x64}));
    EXPECT_EQ(trs->voltageText, "400 V ");
    EXPECT_EQ(trs->settingsImage.hvSetting, 100);
    EXPECT_EQ(procs.count("showSettingChange"), changesBefore + 1);
    auto guard = trs->liveRecord->lock();
    EXPECT_EQ(fromReal6(trs->liveRecord->detectorVoltage), 400.0);
}

TEST_F(Settings, DwellAndStepPostedTogetherAreServedInTurn) {
    connect();
    port->postAngularStep(4);
    port->postDwell(15);
    ASSERT_TRUE(runUntil([&] { return settled(); }));
    EXPECT_EQ(trs->settingsImage.dwell, 15);
    EXPECT_EQ(trs->settingsImage.angularStep, 4);
    EXPECT_EQ(trs->liveEntryText(), "Live at 0.2/1.5  [deg/sec]");
    EXPECT_GE(procs.count("showSettingChange"), 2);
}

TEST_F(Settings, ScalarSettingsLandInImageAndLiveRecord) {
    connect();
    port->postRadiator(7);
    port->postFilter(6);
    port->postDetectorPos(3);
    port->postFilterThickness(0.5);
    port->postCountTime(250);
    ASSERT_TRUE(runUntil([&] { return settled(); }));
    EXPECT_EQ(trs->settingsImage.radiator, 7);
    EXPECT_EQ(trs->settingsImage.filter, 6);
    EXPECT_EQ(trs->settingsImage.detectorPos, 3);
    EXPECT_EQ(fromReal6(trs->settingsImage.filterThickness), 0.5);
    EXPECT_EQ(trs->settingsImage.countTime, 250);
    {
        auto guard = trs->liveRecord->lock();
        EXPECT_EQ(trs->liveRecord->radiator, 7);
        EXPECT_EQ(trs->liveRecord->filter, 6);
    }
    // The simulated bench follows the choices at once, though no command carried them.
    const PhysicalSetup& bench = apparatus->physicalSetup();
    EXPECT_EQ(bench.radiator, 7);
    EXPECT_EQ(bench.filter, 6);
    EXPECT_EQ(bench.detectorPos, 3);
    EXPECT_EQ(bench.filterThicknessMm, 0.5);
}

TEST_F(Settings, ScalarCountSendsTheCountingTimeAndAppendsItsResult) {
    connect();
    postAndSettle(code::HvOn); // the detector counts only with its high voltage on
    port->postCountTime(1000);
    runUntil([&] { return settled() && !trs->runActive; });
    const auto m = mark();
    post(code::ScalarCount);
    ASSERT_TRUE(runUntil([&] { return trs->lastCommand == code::ScalarCount; }));
    EXPECT_EQ(trs->watchdog, 105);
    EXPECT_TRUE(contains(sentSince(m), {'C', 0x03, 0xE8}));
    ASSERT_TRUE(runUntil([&] { return procs.results.size() == 1; }));
    EXPECT_GT(procs.results[0], 0.0);
    EXPECT_EQ(procs.count("abortScalarWait"), 0);
    EXPECT_TRUE(trs->online); // the ten seconds of counting did not trip the watchdog
}

TEST_F(Settings, FailedScalarCountClosesTheWaitAndAddsNoRow) {
    apparatus->faults().scalarCountFails = true;
    connect();
    post(code::ScalarCount);
    ASSERT_TRUE(runUntil([&] { return procs.count("abortScalarWait") == 1; }));
    EXPECT_TRUE(procs.results.empty());
}

TEST_F(Settings, AbortEndsTheScalarWait) {
    connect();
    port->postCountTime(30000); // five minutes
    runUntil([&] { return settled() && !trs->runActive; });
    const auto m = mark();
    post(code::ScalarCount);
    ASSERT_TRUE(runUntil([&] {
        return contains(sentSince(m), {'C', 0x75, 0x30}) && !trs->awaitingAck;
    }));
    const Millis start = clock.now();
    post(code::EndScalarWait);
    ASSERT_TRUE(runUntil([&] { return procs.count("abortScalarWait") == 1; }));
    EXPECT_TRUE(contains(sentSince(m), {'e'}));
    EXPECT_LT(clock.now() - start, 10000);
    EXPECT_TRUE(procs.results.empty());
}

TEST_F(Settings, TubeCurrentReplyUpdatesTextAndLiveRecord) {
    connect();
    const int changesBefore = procs.count("showSettingChange");
    line->inject({'I', '1', 'E'});
    ASSERT_TRUE(runUntil([&] { return trs->currentText == "30 \u00b5A "; }));
    EXPECT_EQ(trs->tubeCurrent, 30);
    EXPECT_EQ(procs.count("showSettingChange"), changesBefore + 1);
    auto guard = trs->liveRecord->lock();
    EXPECT_EQ(fromReal6(trs->liveRecord->tubeCurrent), 30);
}

// One byte corrupted on the line turns "001F40" (80 cps) into "00/F40", which the digit
// rule alone reads as -20236.16 cps: such a reply is dropped, whatever its code, and counted
// as noise with the bytes that are no reply at all.
TEST_F(Settings, RepliesWithDigitsThatAreNotHexadecimalAreDroppedAsLineNoise) {
    connect();
    line->muted = true; // only the bytes put on the line here arrive
    const double rate = trs->countRate;
    const std::string intensity = trs->intensityText;
    const std::int32_t position = trs->armPosition, current = trs->tubeCurrent;
    const int aborts = procs.count("abortScalarWait");
    const std::uint32_t noise = trs->lineNoise;
    const char* corrupted[] = {"S00/F40", "c00/F40", "c001f40", "W03:4",
                               "I1G",     "C00/F40", "s00 F40"};
    for (const char* reply : corrupted)
        line->inject(Bytes(reply, reply + std::strlen(reply)));
    line->inject({0xFF, 'w'});
    ASSERT_TRUE(runUntil([&] { return trs->lineNoise == noise + std::size(corrupted) + 2; }, 100));
    EXPECT_EQ(trs->countRate, rate);
    EXPECT_EQ(trs->intensityText, intensity);
    EXPECT_EQ(trs->armPosition, position);
    EXPECT_EQ(trs->tubeCurrent, current);
    EXPECT_TRUE(procs.results.empty());
    // A corrupted result ends the wait for it, as a failed measurement does.
    EXPECT_EQ(procs.count("abortScalarWait"), aborts + 1);

    line->inject({'S', '0', '0', '1', 'F', '4', '0'}); // the line in order again
    ASSERT_TRUE(runUntil([&] { return trs->countRate == 80.0; }, 100));
    EXPECT_EQ(trs->lineNoise, noise + std::size(corrupted) + 2);
}

TEST_F(Settings, HighVoltageIsSwitchedOffAfterThirtyIdleMinutes) {
    connect();
    postAndSettle(code::HvOn);
    ASSERT_TRUE(trs->hvOn);
    const Millis on = clock.now();
    const auto m = mark();
    ASSERT_TRUE(runUntil([&] { return !trs->hvOn; }, 500000));
    EXPECT_GE(clock.now() - on, 30 * 60 * 1000);
    EXPECT_LE(clock.now() - on, 31 * 60 * 1000);
    EXPECT_TRUE(contains(sentSince(m), {'h'}));
}

} // namespace
} // namespace kavro::test

namespace kavro::test {
namespace {

TEST_F(Settings, RebuildTakesAtMostFiveRegionsAndMendsTheImagesCount) {
    for (std::int16_t i = 0; i < 5; ++i)
        trs->settingsImage.rois[std::size_t(i)] = {std::int16_t(400 + 100 * i),
                                                   std::int16_t(450 + 100 * i)};
    trs->settingsImage.roiCount = 9;
    trs->rebuildLiveRecord();
    EXPECT_EQ(trs->settingsImage.roiCount, 5);
    EXPECT_EQ(trs->settingsImage.toMemory()[15], 5); // as it is written back
    auto guard = trs->liveRecord->lock();
    EXPECT_EQ(trs->liveRecord->roiCount, 5);
    EXPECT_EQ(trs->liveRecord->rois[4].end, 850);
}

TEST_F(Settings, AutomaticFullScaleRisesWithNewReadingsAndNeverFalls) {
    {
        auto guard = trs->liveRecord->lock();
        trs->liveRecord->storeReading(100, toReal6Clamped(750));
        trs->liveRecord->storeReading(101, toReal6Clamped(40));
    }
    const std::int32_t origin = trs->liveRecord->viewOrigin();
    const std::int32_t p = trs->liveRecord->startPos + 100 - origin;
    trs->firstCountedPos = p;
    trs->lastCountedPos = p + 1;
    EXPECT_TRUE(trs->raiseAutoScale());
    EXPECT_EQ(trs->liveRecord->scaleIndex, 4); // full scale 1000
    trs->firstCountedPos = trs->lastCountedPos = p + 1;
    EXPECT_FALSE(trs->raiseAutoScale());
    EXPECT_EQ(trs->liveRecord->scaleIndex, 4);
    EXPECT_EQ(trs->takeCountedSpan().start, p + 1);
    EXPECT_EQ(trs->firstCountedPos, -1);
}

} // namespace
} // namespace kavro::test
