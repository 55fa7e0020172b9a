#include "ThreadFixture.h"
#include "control/Codes.h"
#include "link/SettingsImage.h"
#include "scan/ScanFile.h"
#include "setup/ProfileFile.h"
#include "sim/StoredImage.h"

#include <fstream>
#include <sstream>
#include <unistd.h>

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
    // R, hello, then 40, 3, 13, 26, 10, 12, each after the previous acknowledgement; the
    // image read again right after the first reply, to be taken when two reads agree.
    const Bytes expected{'R', 'T', 0x00, 0x32, 'x', 0x05, 'x', 0x0E, 'V', 95, 'h', 'g'};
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

// The correction leaves its offset request for the next connection; a scan asked for
// before it was served must not hold it back, nor the stop behind it, for a whole run.
TEST_F(InvalidImage, StopOfAScanStartedRightAfterTheCorrectionIsServedAtOnce) {
    ASSERT_TRUE(runUntil([&] { return procs.count("showCorrecting") == 1; }));
    const auto reconnectedAt = mark();
    post(code::StartScan);
    ASSERT_TRUE(runUntil([&] { return trs->runActive.load(); }));
    const auto sent = commandsIn(sentSince(reconnectedAt));
    EXPECT_NE(std::find(sent.begin(), sent.end(), Bytes{'O', 0x00, 0x00}), sent.end());

    const auto stopAt = mark();
    const Millis postedAt = clock.now();
    post(code::Stop);
    ASSERT_TRUE(runUntil([&] {
        const auto s = commandsIn(sentSince(stopAt));
        return std::find(s.begin(), s.end(), Bytes{'P'}) != s.end();
    }));
    EXPECT_LE(clock.now() - postedAt, 1000);
    EXPECT_EQ(trs->scanState, ScanState::Idle);
}

// Images the line damaged on their way: an image is taken, or corrected, only when two
// reads in a row agree.
// One byte of the first image changed on the line, read three times: damaged, then twice
// as the apparatus holds it, which is taken; nothing is corrected or written.
class ImageDamagedOnce : public ThreadTest {
protected:
    void connectDamaging(std::size_t byte) {
        apparatus->faults().damagedImageReplies = 1;
        apparatus->faults().damagedImageByte = byte;
        connect();
        const auto sent = commandsIn(apparatus->received());
        EXPECT_EQ(std::count(sent.begin(), sent.end(), Bytes{'x'}), 3);
        EXPECT_TRUE(
            std::none_of(sent.begin(), sent.end(), [](const Bytes& c) { return c[0] == 'X'; }));
        EXPECT_EQ(procs.count("showCorrecting"), 0);
        EXPECT_EQ(trs->armMax, 2400);
    }
};

TEST_F(ImageDamagedOnce, InItsMarkerIsNotCorrected) {
    connectDamaging(54);
    EXPECT_TRUE(trs->settingsImage.isValid());
}

TEST_F(ImageDamagedOnce, InItsDwellKeepsTheApparatussDwell) {
    connectDamaging(10); // dwell, low byte: 1.0 s read as 1.1 s
    EXPECT_EQ(trs->settingsImage.dwell, 10);
}

TEST_F(Connection, ImageThatNeverReadsTheSameTwiceClosesTheLinkWithoutWritingIt) {
    apparatus->faults().damagedImageReplies = 3;
    ASSERT_TRUE(runUntil([&] { return trs->online.load(); }));
    ASSERT_TRUE(runUntil([&] { return !trs->linkOpen; }));
    const auto sent = commandsIn(apparatus->received());
    EXPECT_EQ(std::count(sent.begin(), sent.end(), Bytes{'x'}), 3);
    EXPECT_TRUE(std::none_of(sent.begin(), sent.end(), [](const Bytes& c) { return c[0] == 'X'; }));
    EXPECT_EQ(procs.count("showCorrecting"), 0);
    connect(); // the line is clean again
    EXPECT_EQ(trs->armMax, 2400);
}

// The image read again arrives after every other command of the hello has been answered;
// a scan asked for meanwhile must wait for it, and run what the image holds.
TEST_F(Connection, ScanAskedForWhileTheImageIsReadAgainRunsTheImagesRegion) {
    apparatus->faults().damagedImageReplies = 1;
    post(code::StartScan);
    ASSERT_TRUE(runUntil([&] { return trs->scanState == ScanState::Repositioning; }));
    EXPECT_EQ(trs->settingsImage.roiCount, 1);
    EXPECT_EQ(trs->targetPosition, trs->settingsImage.rois[0].start);
}

// An image the thread did not ask for is noise (a byte the line turned into `x`): it
// neither replaces the settings nor rebuilds the record.
TEST_F(Connection, ImageNobodyAskedForIsDropped) {
    connect();
    const auto rebuilds = procs.count("rebuildLiveRecord");
    Bytes stray{'x'};
    stray.resize(1 + 64, 0x00);
    line->inject(stray);
    const auto noise = trs->lineNoise.load();
    ASSERT_TRUE(runUntil([&] { return trs->lineNoise > noise; }));
    EXPECT_EQ(trs->armMax, 2400);
    EXPECT_TRUE(trs->settingsImage.isValid());
    EXPECT_EQ(procs.count("rebuildLiveRecord"), rebuilds);
    EXPECT_EQ(procs.count("showCorrecting"), 0);
}

// An apparatus whose valid image holds an angular step and a full scale that no scan runs
// with and no scan file holds.
class ImageWithUnusableSettings : public ThreadTest {
protected:
    static std::filesystem::path eeprom() {
        return std::filesystem::temp_directory_path() /
               ("kavro-unusable-image-" + std::to_string(::getpid()) + ".bin");
    }
    static ApparatusOptions options() {
        auto bytes = StoredImage::defaults();
        bytes[12] = 7;  // angular step, low byte
        bytes[42] = 11; // full-scale choice
        std::ofstream(eeprom(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        ApparatusOptions o;
        o.eepromFile = eeprom().string();
        return o;
    }
    ImageWithUnusableSettings() : ThreadTest(options()) {}
    ~ImageWithUnusableSettings() override { std::filesystem::remove(eeprom()); }
};

TEST_F(ImageWithUnusableSettings, IsReadTwiceThenMendedAndWrittenBackMended) {
    connect();
    const auto sent = commandsIn(apparatus->received());
    EXPECT_EQ(std::count(sent.begin(), sent.end(), Bytes{'x'}), 2);
    EXPECT_EQ(procs.count("showCorrecting"), 0);
    EXPECT_EQ(trs->settingsImage.angularStep, 1);
    EXPECT_EQ(trs->settingsImage.rangeChoice, 0);
    {
        auto guard = trs->liveRecord->lock();
        EXPECT_EQ(trs->liveRecord->angularStep, 1);
        EXPECT_NE(parseScanFile(encodeScanFile(*trs->liveRecord)).record, nullptr);
    }
    const auto m = mark();
    trs->endOfThread();
    const auto after = commandsIn(sentSince(m));
    const auto x =
        std::find_if(after.begin(), after.end(), [](const Bytes& c) { return c[0] == 'X'; });
    ASSERT_NE(x, after.end());
    const auto written =
        SettingsImage::fromMemory(std::span<const std::uint8_t, 64>(x->data() + 1, 64));
    EXPECT_EQ(written.angularStep, 1);
    EXPECT_EQ(written.rangeChoice, 0);
    EXPECT_EQ(written.armMaxStored, 2400); // the rest as the apparatus holds it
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
