#include "ThreadFixture.h"
#include "control/Codes.h"
#include "link/SettingsImage.h"
#include "setup/ProfileFile.h"

#include <fstream>
#include <sstream>

namespace kavro::test {
namespace {

class Connection : public ThreadTest {};

TEST_F(Connection, WithoutConverterListsEveryHalfSecondAndOpensNothing) {
    sim->setAttached(false);
    const Millis start = clock.now();
    for (int i = 0; i < 4; ++i)
        trs->runPass();
    EXPECT_EQ(clock.now() - start, 2000);
    EXPECT_FALSE(trs->linkOpen);
    EXPECT_FALSE(trs->connected);
    EXPECT_EQ(trs->intensityText, "Disconected ");
    EXPECT_TRUE(apparatus->received().empty());
    EXPECT_FALSE(std::filesystem::exists(settingsPath()));
}

TEST_F(Connection, ClosingWhileDisconnectedTakesBackTheClosingBit) {
    sim->setAttached(false);
    post(code::Closing);
    trs->runPass();
    EXPECT_FALSE(trs->requestPending(code::Closing));
}

TEST_F(Connection, SilentHelloClosesAfterOneReadTimeoutAndWritesTheSettingsFile) {
    apparatus->faults().silentHello = true;
    trs->runPass(); // opens, resets, says hello
    ASSERT_TRUE(trs->linkOpen);
    EXPECT_TRUE(trs->awaitingHello);
    EXPECT_TRUE(trs->connected);
    EXPECT_EQ(procs.count("showInitializing"), 1);
    const Bytes hello{'R', 'T', 0x00, 0x32};
    EXPECT_EQ(apparatus->received(), hello);

    const Millis before = clock.now();
    trs->runPass();
    EXPECT_EQ(clock.now() - before, 100);
    EXPECT_FALSE(trs->linkOpen);
    EXPECT_FALSE(trs->connected);
    EXPECT_EQ(trs->intensityText, "Disconected ");
    const ProfileFile ini(settingsPath());
    EXPECT_EQ(ini.readInt(SimBackend::serialNumber, "TRATE", -1), 50);
    EXPECT_EQ(ini.readInt(SimBackend::serialNumber, "ARATE", -1), 1);
    EXPECT_EQ(ini.readInt(SimBackend::serialNumber, "RTGV", -1), 95);
}

TEST_F(Connection, InstrumentSectionOfTheSettingsFileFeedsTheImageAndHvDisplay) {
    ProfileFile ini(settingsPath());
    ini.writeInt(SimBackend::serialNumber, "TRATE", 25);
    ini.writeInt(SimBackend::serialNumber, "RTGV", 300); // narrowed to 8 bits
    apparatus->faults().silentHello = true;
    trs->runPass();
    EXPECT_EQ(trs->settingsImage.dwell, 25);
    EXPECT_EQ(trs->settingsImage.hvSetting, 44);
    EXPECT_EQ(trs->parameters().hvParam, 44);
    EXPECT_EQ(trs->armMin, 200);
    EXPECT_EQ(trs->armMax, 2600);
    EXPECT_EQ(procs.count("showHvSetting"), 1);
}

TEST_F(Connection, HelloThenImageAndTheCodesQueuedAfterIt) {
    connect();
    // R, hello, then 40, 3, 13, 26, 10, 12, each after the previous acknowledgement.
    const Bytes expected{'R', 'T', 0x00, 0x32, 'x', 0x05, 0x0E, 'V', 95, 'h', 'g'};
    const auto& got = apparatus->received();
    ASSERT_GE(got.size(), expected.size());
    EXPECT_EQ(Bytes(got.begin(), got.begin() + std::ptrdiff_t(expected.size())), expected);
    EXPECT_TRUE(trs->online);
    EXPECT_FALSE(trs->hvOn);
    EXPECT_FALSE(trs->speakerOn); // set by the acknowledgement of g
    EXPECT_EQ(trs->voltageText, "380 V ");
    // The valid image of the apparatus: its limits become the working limits.
    EXPECT_EQ(trs->armMin, 300);
    EXPECT_EQ(trs->armMax, 2400);
    EXPECT_EQ(trs->settingsImage.hvSetting, 95);
    EXPECT_EQ(procs.count("showStoredSettings"), 1);
    EXPECT_EQ(procs.count("showCorrecting"), 0);
    ASSERT_GE(procs.count("rebuildLiveRecord"), 1);
    auto guard = trs->liveRecord->lock();
    EXPECT_EQ(trs->liveRecord->startPos, 300);
    EXPECT_EQ(trs->liveRecord->endPos, 2400);
}

class InvalidImage : public ThreadTest {
protected:
    static ApparatusOptions options() {
        ApparatusOptions o;
        o.faults.invalidImage = true;
        return o;
    }
    InvalidImage() : ThreadTest(options()) {}
};

TEST_F(InvalidImage, IsCorrectedWrittenAndReadAgainAfterReconnecting) {
    ASSERT_TRUE(runUntil([&] { return procs.count("showCorrecting") == 1; }));
    EXPECT_FALSE(trs->linkOpen); // the correction closes the link
    const auto sent = commandsIn(apparatus->received());
    const auto x =
        std::find_if(sent.begin(), sent.end(), [](const Bytes& c) { return c[0] == 'X'; });
    ASSERT_NE(x, sent.end());
    ASSERT_EQ(x->size(), 65u);
    const std::vector<Bytes> after{{'a', 0x01, 0x2C}, {'A', 0x09, 0x60}, {'W', 0x03, 0x84}, {'!'}};
    EXPECT_EQ(std::vector<Bytes>(x + 1, sent.end()), after);
    const auto written =
        SettingsImage::fromMemory(std::span<const std::uint8_t, 64>(x->data() + 1, 64));
    EXPECT_TRUE(written.isValid());
    EXPECT_EQ(written.armMaxStored, 2400);
    EXPECT_EQ(written.dwell, 20);

    // Reconnected: the corrected image is valid and nothing is corrected again.
    connect();
    EXPECT_EQ(procs.count("showCorrecting"), 1);
    EXPECT_EQ(trs->armMax, 2400);
    EXPECT_EQ(trs->settingsImage.dwell, 20);
    EXPECT_TRUE(trs->settingsImage.isValid());
}

TEST_F(Connection, WatchdogClosesASilentLinkAfterTwentyIdleWaits) {
    connect();
    // Right after a byte, before an idle wait has counted: the watchdog holds 20.
    ASSERT_TRUE(runUntil([&] { return trs->watchdog == 20 && !trs->runActive; }));
    line->muted = true;
    const Millis start = clock.now();
    ASSERT_TRUE(runUntil([&] { return !trs->linkOpen; }));
    const Millis silent = clock.now() - start;
    // 20 waits of 200 ms to 0 and one more below it (each pass also waits 1 ms before)
    EXPECT_GE(silent, 21 * 200);
    EXPECT_LE(silent, 21 * 201);
    EXPECT_EQ(trs->intensityText, "Disconected ");
}

// A command lost on its way (the apparatus without power for a moment) is never
// acknowledged, while the apparatus's idle reports keep the watchdog fed: the thread must
// not wait for that acknowledgement for ever, holding back every later command.
TEST_F(Connection, AcknowledgementThatNeverComesIsALostLink) {
    connect();
    apparatus->powerLoss(clock.now(), 300);
    const Millis lostAt = clock.now();
    post(code::HvOn);
    ASSERT_TRUE(runUntil([&] { return !trs->linkOpen || clock.now() > lostAt + 60000; }));
    EXPECT_FALSE(trs->linkOpen) << "still awaiting the acknowledgement";
    EXPECT_LE(clock.now() - lostAt, 6000);
    EXPECT_FALSE(trs->hvOn);
    connect();
    post(code::HvOn);
    ASSERT_TRUE(runUntil([&] { return trs->hvOn; }));
}

TEST_F(Connection, CutPayloadIsALinkFailureAndTheThreadReconnects) {
    connect();
    apparatus->faults().cutPayload = true;
    ASSERT_TRUE(runUntil([&] { return !trs->linkOpen; }));
    connect();
    EXPECT_TRUE(trs->online);
}

TEST_F(Connection, StrayBytesBetweenRepliesAreDropped) {
    apparatus->faults().garbageBetweenReplies = true;
    connect();
    postAndSettle(code::HvOn);
    EXPECT_TRUE(trs->hvOn);
}

TEST_F(Connection, EndOfThreadSwitchesHvOffAndWritesTheImageBack) {
    connect();
    const auto m = mark();
    trs->endOfThread();
    const auto sent = sentSince(m);
    ASSERT_EQ(sent.size(), 2u + 1u + 65u + 1u);
    EXPECT_EQ(Bytes(sent.begin(), sent.begin() + 3), (Bytes{'V', 0x00, 'h'}));
    EXPECT_EQ(sent[3], 'X');
    const auto image = trs->settingsImage.toMemory();
    EXPECT_TRUE(std::equal(image.begin(), image.end(), sent.begin() + 4));
    EXPECT_EQ(sent.back(), '!');
}

TEST_F(Connection, EndOfThreadWithoutConnectionSendsNothing) {
    sim->setAttached(false);
    trs->runPass();
    trs->endOfThread();
    EXPECT_TRUE(apparatus->received().empty());
}

TEST_F(Connection, RunsOnItsOwnThreadUntilTerminated) {
    trs.reset();
    trs = std::make_unique<TRS>(clock, *unit, settingsPath(), safetyPath(), procs);
    trs->start();
    // The virtual clock moves only inside the thread's pauses; wait for it to connect.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!trs->online && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::yield();
    ASSERT_TRUE(trs->online);
    trs->terminate();
    trs->join();
    EXPECT_EQ(apparatus->received().back(), '!');
}

} // namespace
} // namespace kavro::test
