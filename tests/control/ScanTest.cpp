#include "ThreadFixture.h"
#include "control/Codes.h"
#include "scan/ScanFile.h"

#include <cmath>
#include <numbers>

namespace kavro::test {
namespace {

// A connected thread with a fast scan set up: dwell 0.1 s and the given step and regions.
class Scan : public ThreadTest {
protected:
    explicit Scan(ApparatusOptions options = {}) : ThreadTest(options) {}
    void prepare(int step, std::vector<Roi> regions) {
        connect();
        port->postDwell(1);
        port->postAngularStep(step);
        ASSERT_TRUE(runUntil([&] { return settled(); }));
        {
            auto guard = trs->liveRecord->lock();
            trs->liveRecord->replaceRois(regions);
        }
        trs->storeRoisInImage();
        trs->requestRebuild();
        ASSERT_TRUE(runUntil([&] { return settled(); }));
    }
    void start() {
        procs.stateTexts.clear();
        post(code::StartScan);
    }
    // A scan of 20.00 to 30.00 deg in single steps, run until it has counted past the
    // position.
    void scanPast(std::int32_t position) {
        prepare(1, {{400, 600}});
        start();
        ASSERT_TRUE(runUntil(
            [&] { return trs->scanState == ScanState::Scanning && trs->armPosition >= position; }));
    }
    // The arm moved to the position, paused from idle and resumed: an unconditional scan
    // from there to the upper limit.
    void startUnconditionalFrom(std::int32_t position) {
        port->postMove(position);
        ASSERT_TRUE(runUntilIdleAndQuiet());
        post(code::Pause);
        ASSERT_TRUE(runUntil(
            [&] { return trs->scanState == ScanState::UnconditionalPaused && settled(); }));
        post(code::Resume);
        ASSERT_TRUE(runUntilState(ScanState::Unconditional));
    }
    bool runUntilState(ScanState state) {
        return runUntil([&] { return trs->scanState == state; });
    }
    bool runUntilIdleAndQuiet() {
        return runUntil(
            [&] { return trs->scanState == ScanState::Idle && !trs->runActive && settled(); });
    }
    bool measured(std::int32_t position) {
        auto guard = trs->liveRecord->lock();
        return trs->liveRecord->isMeasured(position);
    }
};

TEST_F(Scan, WithoutRegionsCoversTheWholeSpanInOneRun) {
    prepare(10, {});
    const auto m = mark();
    start();
    ASSERT_TRUE(runUntilState(ScanState::Scanning));
    EXPECT_EQ(trs->scanRoi, -1);
    ASSERT_TRUE(runUntilIdleAndQuiet());
    const Bytes sent = sentSince(m);
    // approach: gate 0.02 s, target 300, run in single steps; count run: gate 0.1 s,
    // target 2400, run in steps of 10
    EXPECT_TRUE(contains(sent, {'T', 0x00, 0x02, 0x1B, 0x01, 0x2C, 'S', 0x00}));
    EXPECT_TRUE(contains(sent, {'T', 0x00, 0x0A, 0x1B, 0x09, 0x60, 'S', 0x09}));
    EXPECT_TRUE(contains(sent, {'T', 0x00, 0x32})); // idle gate at the end
    EXPECT_EQ(procs.stateTexts, (std::vector<std::string>{"Repositioning to 15.00 deg",
                                                          "Scanning 15.00 deg to 120.00 deg",
                                                          "Idle (press reset to enable changes)"}));
    // with 0.5-degree steps each reading fills the nine samples around it
    for (std::int32_t p : {300, 304, 1200, 2400})
        EXPECT_TRUE(measured(p)) << p;
    EXPECT_EQ(procs.count("lockRecordSettings"), 1);
    EXPECT_EQ(trs->armPosition, 2400);
}

TEST_F(Scan, ThreeRegionsApproachAlignAndCountInTurn) {
    prepare(4, {{401, 440}, {500, 520}, {601, 640}});
    const auto m = mark();
    start();
    ASSERT_TRUE(runUntilIdleAndQuiet());
    const Bytes sent = sentSince(m);
    // 401 is off the 0.2-degree grid: aligned to 404 with a single-step run.
    EXPECT_TRUE(contains(sent, {'T', 0x00, 0x02, 0x1B, 0x01, 0x94, 'S', 0x00}));
    EXPECT_TRUE(contains(sent, {'T', 0x00, 0x0A, 0x1B, 0x01, 0xB8, 'S', 0x03}));
    // 500 is on the grid: the count run follows the approach directly.
    EXPECT_TRUE(contains(sent, {'T', 0x00, 0x0A, 0x1B, 0x02, 0x08, 'S', 0x03}));
    EXPECT_TRUE(contains(sent, {'T', 0x00, 0x02, 0x1B, 0x02, 0x5C, 'S', 0x00}));
    EXPECT_EQ(procs.stateTexts,
              (std::vector<std::string>{
                  "Repositioning to 20.05 deg", "Scanning 20.05 deg to 22.00 deg", "Adjusting",
                  "Scanning 20.05 deg to 22.00 deg", "Repositioning to 25.00 deg",
                  "Scanning 25.00 deg to 26.00 deg", "Repositioning to 30.05 deg",
                  "Scanning 30.05 deg to 32.00 deg", "Adjusting", "Scanning 30.05 deg to 32.00 deg",
                  "Idle (press reset to enable changes)"}));
    // Readings sit where the apparatus reported them; nothing between the regions.
    for (std::int32_t p : {404, 440, 442, 499, 500, 520, 604, 640})
        EXPECT_TRUE(measured(p)) << p;
    for (std::int32_t p : {399, 470, 523, 580, 700})
        EXPECT_FALSE(measured(p)) << p;
}

TEST_F(Scan, PauseDuringCountRunThenResumeFinishesTheRegion) {
    prepare(1, {{400, 440}});
    start();
    ASSERT_TRUE(
        runUntil([&] { return trs->scanState == ScanState::Scanning && trs->armPosition >= 410; }));
    const auto m = mark();
    post(code::Pause);
    ASSERT_TRUE(runUntilState(ScanState::Paused));
    EXPECT_EQ(procs.stateTexts.back(), "Scan paused 20.00 deg to 22.00 deg");
    ASSERT_TRUE(runUntil([&] { return !trs->runActive && settled(); }));
    EXPECT_TRUE(contains(sentSince(m), {'T', 0x00, 0x32, 'P'}));
    EXPECT_EQ(trs->scanState, ScanState::Paused); // stopped inside the region: still paused

    post(code::Resume);
    ASSERT_TRUE(runUntilState(ScanState::Scanning));
    ASSERT_TRUE(runUntilIdleAndQuiet());
    EXPECT_TRUE(measured(440));
}

TEST_F(Scan, PauseDuringApproachThenResumeCountsFromWhereTheArmStopped) {
    prepare(1, {{2000, 2010}});
    start();
    ASSERT_TRUE(
        runUntil([&] { return trs->scanState == ScanState::Repositioning && trs->runActive; }));
    post(code::Pause);
    ASSERT_TRUE(runUntil(
        [&] { return trs->scanState == ScanState::Paused && !trs->runActive && settled(); }));
    const std::int32_t stoppedAt = trs->armPosition;
    EXPECT_LT(stoppedAt, 2000);
    post(code::Resume);
    ASSERT_TRUE(runUntilIdleAndQuiet());
    EXPECT_TRUE(measured(stoppedAt));
    EXPECT_TRUE(measured(2010));
}

TEST_F(Scan, StopDuringCountRunIsIdleAtOnceAndKeepsTheReadings) {
    scanPast(420);
    const auto m = mark();
    post(code::Stop);
    ASSERT_TRUE(runUntil([&] { return trs->scanState == ScanState::Idle; }));
    EXPECT_TRUE(trs->runActive); // until the stopped run reports its end
    ASSERT_TRUE(runUntilIdleAndQuiet());
    EXPECT_TRUE(contains(sentSince(m), {'P', 'T', 0x00, 0x32}));
    EXPECT_EQ(procs.stateTexts.back(), "Idle (press reset to enable changes)");
    EXPECT_TRUE(measured(410));
    EXPECT_FALSE(measured(600));
}

TEST_F(Scan, UnconditionalScanFromAnIdlePauseResumesPausesAndStops) {
    prepare(10, {});
    post(code::Pause);
    ASSERT_TRUE(
        runUntil([&] { return trs->scanState == ScanState::UnconditionalPaused && settled(); }));
    EXPECT_EQ(procs.stateTexts.back(), "Pause unconditional scan");
    post(code::Resume);
    ASSERT_TRUE(
        runUntil([&] { return trs->scanState == ScanState::Unconditional && trs->runActive; }));
    EXPECT_EQ(procs.stateTexts.back(), "Unconditional scannig");
    post(code::Pause);
    ASSERT_TRUE(runUntil([&] {
        return trs->scanState == ScanState::UnconditionalPaused && !trs->runActive && settled();
    }));
    const auto m = mark();
    post(code::Stop);
    ASSERT_TRUE(runUntilIdleAndQuiet());
    EXPECT_FALSE(contains(sentSince(m), {'P'}));
}

TEST_F(Scan, ApparatusStoppingTheRunOnItsOwnEndsTheScanInIdle) {
    prepare(1, {{400, 600}});
    start();
    ASSERT_TRUE(runUntil([&] { return trs->scanState == ScanState::Scanning && trs->runActive; }));
    apparatus->faults().stopAfterSteps = 3;
    const auto m = mark();
    ASSERT_TRUE(runUntil([&] { return trs->scanState == ScanState::Idle; }));
    ASSERT_TRUE(runUntilIdleAndQuiet());
    EXPECT_TRUE(contains(sentSince(m), {'P'}));
    EXPECT_TRUE(contains(sentSince(m), {'T', 0x00, 0x32}));
    EXPECT_TRUE(measured(400));
    EXPECT_FALSE(measured(600));
}

TEST_F(Scan, StopWhilePausedReturnsToIdleWithoutCommands) {
    scanPast(410);
    post(code::Pause);
    ASSERT_TRUE(runUntil(
        [&] { return trs->scanState == ScanState::Paused && !trs->runActive && settled(); }));
    const auto m = mark();
    post(code::Stop);
    ASSERT_TRUE(runUntil([&] { return trs->scanState == ScanState::Idle; }));
    const Bytes sent = sentSince(m);
    EXPECT_FALSE(contains(sent, {'P'}));
}

TEST_F(Scan, StartWhileScanningIsDropped) {
    prepare(1, {{400, 420}});
    start();
    ASSERT_TRUE(runUntilState(ScanState::Scanning));
    post(code::StartScan);
    ASSERT_TRUE(runUntilIdleAndQuiet());
    EXPECT_EQ(
        std::count(procs.stateTexts.begin(), procs.stateTexts.end(), "Repositioning to 20.00 deg"),
        1);
}

TEST_F(Scan, LinkLostDuringScanReconnectsIdleWithTheReadingsKeptAndTheWindowsTold) {
    scanPast(420);
    apparatus->faults().dropLinkAfterBytes = 10;
    ASSERT_TRUE(runUntil([&] { return !trs->linkOpen; }));
    EXPECT_FALSE(trs->connected);
    const auto lostAt = procs.calls.size();
    connect();
    const std::vector<std::string> since(procs.calls.begin() + std::ptrdiff_t(lostAt),
                                         procs.calls.end());
    const auto has = [&](const char* name) {
        return std::find(since.begin(), since.end(), name) != since.end();
    };
    EXPECT_TRUE(has("refreshEnablement"));
    EXPECT_TRUE(has("refreshScanState"));
    EXPECT_FALSE(has("rebuildLiveRecord")); // the readings stay
    EXPECT_EQ(trs->scanState, ScanState::Idle);
    EXPECT_TRUE(measured(410));
    EXPECT_TRUE(trs->liveModified());
    EXPECT_EQ(procs.stateTexts.back(), "Idle (press reset to enable changes)");
    const auto states = trs->controlStates();
    EXPECT_EQ(states.rec.tag, 0);
    EXPECT_EQ(states.rec.down, false);
    EXPECT_EQ(states.rec.enabled, true);
}

TEST_F(Scan, InvalidImageAfterReconnectionKeepsTheUnsavedReadings) {
    scanPast(420);
    apparatus->faults().invalidImage = true;
    apparatus->faults().dropLinkAfterBytes = 10;
    ASSERT_TRUE(runUntil([&] { return !trs->linkOpen; }));
    const int rebuildsBefore = procs.count("rebuildLiveRecord");
    ASSERT_TRUE(runUntil([&] { return procs.count("showCorrecting") == 1; }));
    connect(); // after the correction, on the corrected image
    EXPECT_TRUE(trs->settingsImage.isValid());
    EXPECT_EQ(procs.count("rebuildLiveRecord"), rebuildsBefore);
    EXPECT_TRUE(measured(410));
    EXPECT_TRUE(trs->liveModified());
}

// The apparatus's image still holds the settings from before the session (it is written
// back only at the end), the kept record holds the session's: the record's win, in the
// displays, in the HV sent at the reconnection, and in the scan that follows.
TEST_F(Scan, SettingsOfKeptReadingsWinAfterReconnectionAndTheNextScanUsesThem) {
    connect();
    port->postHv({100}); // 400 V
    prepare(4, {{400, 600}});
    start();
    ASSERT_TRUE(
        runUntil([&] { return trs->scanState == ScanState::Scanning && trs->armPosition >= 420; }));
    apparatus->faults().dropLinkAfterBytes = 10;
    ASSERT_TRUE(runUntil([&] { return !trs->linkOpen; }));
    const auto reconnectedAt = mark();
    connect();
    ASSERT_TRUE(trs->liveModified());

    EXPECT_EQ(trs->settingsImage.dwell, 1);
    EXPECT_EQ(trs->settingsImage.angularStep, 4);
    EXPECT_EQ(trs->settingsImage.hvSetting, 100);
    EXPECT_EQ(trs->settingsImage.roiCount, 1);
    EXPECT_TRUE(contains(sentSince(reconnectedAt), {'V', 0x64}));
    {
        auto guard = trs->liveRecord->lock();
        EXPECT_DOUBLE_EQ(fromReal6(trs->liveRecord->detectorVoltage), 400.0);
    }

    // The operator discards the readings and scans again, as the scan button does.
    trs->requestRebuild();
    const auto m = mark();
    start();
    ASSERT_TRUE(runUntilIdleAndQuiet());
    // gate 0.1 s, target 30.00 deg, steps of 4
    EXPECT_TRUE(contains(sentSince(m), {'T', 0x00, 0x0A, 0x1B, 0x02, 0x58, 'S', 0x03}));
    EXPECT_TRUE(measured(600));
}

// The apparatus ends the run with m and sends nothing more about it.
TEST_F(Scan, ApparatusStopWithoutEndOfRunEndsTheRunAtOnce) {
    prepare(1, {{400, 600}});
    start();
    ASSERT_TRUE(runUntil([&] { return trs->scanState == ScanState::Scanning && trs->runActive; }));
    apparatus->faults().stopWithoutEndAfterSteps = 3;
    const auto m = mark();
    ASSERT_TRUE(runUntil([&] { return trs->apparatusStops == 1; }));
    EXPECT_FALSE(trs->runActive);
    EXPECT_EQ(trs->scanState, ScanState::Idle);
    ASSERT_TRUE(runUntilIdleAndQuiet());
    EXPECT_TRUE(contains(sentSince(m), {'P', 'T', 0x00, 0x32}));
    EXPECT_TRUE(measured(400));
    EXPECT_FALSE(measured(600));

    // The idle poll goes on, a new scan starts and runs to its end, and the end of the
    // thread has no run to stop.
    const auto idle = mark();
    const Millis idleSince = clock.now();
    ASSERT_TRUE(runUntil([&] { return clock.now() - idleSince > 3000; }));
    EXPECT_GE(countOf(sentSince(idle), {0x0E}), 1);
    apparatus->faults().stopWithoutEndAfterSteps = -1;
    start();
    ASSERT_TRUE(runUntilState(ScanState::Scanning));
    ASSERT_TRUE(runUntilIdleAndQuiet());
    EXPECT_TRUE(measured(600));
    const auto end = mark();
    trs->endOfThread();
    const auto sent = commandsIn(sentSince(end));
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[0], (Bytes{'V', 0x00}));
    EXPECT_EQ(sent[1], (Bytes{'h'}));
    EXPECT_EQ(sent[2][0], 'X');
}

// The apparatus hangs in the middle of a run: no byte comes at all.
TEST_F(Scan, SilenceInTheMiddleOfARunIsALostLink) {
    scanPast(420);
    apparatus->faults().silentAfterSteps = 0; // at the next reading
    const Millis silentFrom = clock.now();
    ASSERT_TRUE(runUntil([&] { return !trs->linkOpen; }));
    // One step takes the 0.1 s dwell and 20 ms of travel; the bound is three steps and
    // ten seconds: 10.36 s after the last byte.
    EXPECT_GE(clock.now() - silentFrom, 10360);
    EXPECT_LE(clock.now() - silentFrom, 10360 + 500);
    connect();
    EXPECT_EQ(trs->scanState, ScanState::Idle);
    EXPECT_TRUE(measured(410));
    EXPECT_TRUE(trs->liveModified());
    EXPECT_EQ(procs.stateTexts.back(), "Idle (press reset to enable changes)");
}

// The apparatus restarts in the middle of a run (a dip in its power): the run and its end
// are gone, and it goes on with its idle reports. Those are no sign of the run.
TEST_F(Scan, RunLostToARestartOfTheApparatusIsALostLink) {
    scanPast(420);
    const Millis restartAt = clock.now();
    apparatus->powerLoss(restartAt, 50);
    ASSERT_TRUE(runUntil([&] { return !trs->linkOpen || clock.now() > restartAt + 60000; }));
    EXPECT_FALSE(trs->linkOpen) << "still waiting for the run to end";
    EXPECT_LE(clock.now() - restartAt, 10360 + 500); // the bound of a silent run
    connect();
    EXPECT_EQ(trs->scanState, ScanState::Idle);
    EXPECT_TRUE(measured(410));
}

// The same during the run that aligns the start to the angular step, while the thread
// serves nothing else.
TEST_F(Scan, AlignmentRunLostToARestartIsALostLink) {
    prepare(4, {{401, 440}});
    start();
    ASSERT_TRUE(runUntil([&] { return trs->adjusting; }));
    const Millis restartAt = clock.now();
    apparatus->powerLoss(restartAt, 50);
    ASSERT_TRUE(runUntil([&] { return !trs->linkOpen || clock.now() > restartAt + 60000; }));
    EXPECT_FALSE(trs->linkOpen) << "still adjusting";
    connect();
    EXPECT_FALSE(trs->adjusting);
    EXPECT_EQ(trs->scanState, ScanState::Idle);
}

// A command changed on its way may be one the apparatus takes: here the byte of the coarse
// calibration reaches it in the middle of a count run, and the arm leaves the region.
// Reports off the run's way tell the thread the run is not the one it asked for.
TEST_F(Scan, RunThatIsNotTheOneAskedForIsALostLink) {
    scanPast(420);
    const std::uint8_t calibrate = 0x01;
    std::uint32_t written = 0;
    ASSERT_EQ(sim->write({&calibrate, 1}, written), LinkStatus::Ok);
    const Millis strayAt = clock.now();
    ASSERT_TRUE(runUntil([&] { return !trs->linkOpen || clock.now() > strayAt + 60000; }));
    EXPECT_FALSE(trs->linkOpen) << "took the calibration for the count run";
    EXPECT_LE(clock.now() - strayAt, 2000);
    connect();
    EXPECT_EQ(trs->scanState, ScanState::Idle);
    EXPECT_TRUE(measured(410));
    EXPECT_TRUE(trs->liveModified());
}

// A byte the line made into an end of run while the approach is half way: the approach
// goes on to the region's start, and the count run starts there.
TEST_F(Scan, EndOfRunShortOfTheTargetIsNoise) {
    prepare(1, {{400, 600}});
    start();
    ASSERT_TRUE(runUntil([&] {
        return trs->scanState == ScanState::Repositioning && trs->runActive &&
               trs->armPosition > 500 && trs->armPosition < 800;
    }));
    const auto m = mark();
    line->inject({0x03});
    const auto noise = trs->lineNoise.load();
    ASSERT_TRUE(runUntil([&] { return trs->lineNoise > noise; }));
    EXPECT_EQ(trs->scanState, ScanState::Repositioning);
    EXPECT_TRUE(sentSince(m).empty()) << "the count run sent while the approach still ran";
    ASSERT_TRUE(runUntil([&] { return trs->scanState == ScanState::Idle && !trs->runActive; }));
    EXPECT_TRUE(measured(400));
    EXPECT_TRUE(measured(600));
    EXPECT_FALSE(measured(399));
}

// One position the line damaged is no such sign: the scan goes on to its end.
TEST_F(Scan, OneReportOffTheRunLeavesTheScanRunning) {
    scanPast(420);
    line->inject({'W', '0', '0', '1', '0'});
    ASSERT_TRUE(runUntil([&] { return trs->scanState == ScanState::Idle && !trs->runActive; }));
    EXPECT_TRUE(trs->linkOpen);
    EXPECT_TRUE(measured(600));
}

class PollAnsweringApparatus : public Scan {
protected:
    static ApparatusOptions options() {
        ApparatusOptions o;
        o.answerStatusPoll = true;
        return o;
    }
    PollAnsweringApparatus() : Scan(options()) {}
};

// Each poll is answered at once with replies that change the status texts.
TEST_F(PollAnsweringApparatus, IsPolledAtTheIdlePaceAndScansAsAnyOther) {
    prepare(1, {{400, 440}});
    const auto m = mark();
    const Millis since = clock.now();
    ASSERT_TRUE(runUntil([&] { return clock.now() - since >= 10000; }));
    const long polls = countOf(sentSince(m), {0x0E});
    EXPECT_LE(polls, 51); // about five a second
    EXPECT_GE(polls, 25);
    EXPECT_TRUE(trs->online);

    start();
    ASSERT_TRUE(runUntilIdleAndQuiet());
    for (std::int32_t p : {400, 420, 440})
        EXPECT_TRUE(measured(p)) << p;
    for (std::int32_t p : {399, 441})
        EXPECT_FALSE(measured(p)) << p;
}

TEST_F(Scan, EndOfThreadDuringARunStopsItBeforeTheImageWriteBack) {
    prepare(1, {{400, 600}});
    start();
    ASSERT_TRUE(runUntil([&] { return trs->scanState == ScanState::Scanning && trs->runActive; }));
    const auto m = mark();
    trs->endOfThread();
    const Bytes sent = sentSince(m);
    ASSERT_GE(sent.size(), 5u);
    EXPECT_EQ(Bytes(sent.begin(), sent.begin() + 5), (Bytes{'V', 0x00, 'h', 'P', 'X'}));
    EXPECT_EQ(sent.back(), '!');
}

TEST_F(Scan, SafetyCopyWhenTheScanEndsLeavesTheReadingsUnsaved) {
    prepare(10, {{400, 420}});
    start();
    ASSERT_TRUE(runUntilIdleAndQuiet());
    ASSERT_TRUE(trs->liveModified());
    const auto copy = readScanFile(safetyPath());
    ASSERT_TRUE(copy.record) << "written as the scan ended: " << copy.error;
    EXPECT_TRUE(copy.record->isMeasured(410));
    // still unsaved: a new scan or Reset must ask before discarding the readings
    EXPECT_TRUE(trs->liveModified());
    EXPECT_EQ(trs->controlStates().scanStateText, "Idle (press reset to enable changes)");
}

// A crash or a power cut in the middle of a long scan costs at most the last 30 s of it.
TEST_F(Scan, DuringAScanTheSafetyCopyIsNeverMoreThanThirtySecondsBehind) {
    prepare(1, {{400, 600}});
    port->postDwell(10); // a reading a second: 200 s
    ASSERT_TRUE(runUntil([&] { return settled(); }));
    start();
    ASSERT_TRUE(runUntil([&] { return trs->scanState == ScanState::Scanning && measured(400); }));
    const Millis started = clock.now();
    for (const Millis at : {10000, 45000, 80000, 120000}) {
        SCOPED_TRACE(at);
        ASSERT_TRUE(runUntil([&] { return clock.now() >= started + at; }));
        std::vector<std::int32_t> taken;
        for (std::int32_t p = 400; p <= 600; ++p)
            if (measured(p))
                taken.push_back(p);
        ASSERT_TRUE(runUntil([&] { return clock.now() >= started + at + 31000; }));
        ASSERT_EQ(trs->scanState, ScanState::Scanning);
        const auto copy = readScanFile(safetyPath());
        ASSERT_TRUE(copy.record) << copy.error;
        for (const std::int32_t p : taken)
            ASSERT_TRUE(copy.record->isMeasured(p)) << p << " was taken over 30 s ago";
    }
    EXPECT_TRUE(trs->liveModified()) << "a copy is no save";
}

TEST_F(Scan, AFailedSafetyCopyIsToldUntilOneIsWrittenAgain) {
    std::filesystem::create_directory(safetyPath()); // nothing can be written in its place
    prepare(10, {{400, 420}});
    start();
    ASSERT_TRUE(runUntilIdleAndQuiet());
    // The cause in the system's own words ("Is a directory", "Is a folder").
    EXPECT_TRUE(trs->safetyCopyProblem.starts_with("Cannot write " + safetyPath() + ": Is a "))
        << trs->safetyCopyProblem;

    std::filesystem::remove(safetyPath());
    const Millis due = trs->safetyDue;
    ASSERT_TRUE(runUntil([&] { return clock.now() > due + 3000; }, 200000));
    EXPECT_EQ(trs->safetyCopyProblem, "");
    EXPECT_TRUE(readScanFile(safetyPath()).record);
}

TEST_F(Scan, EndOfThreadKeepsUnsavedReadingsInTheSafetyCopy) {
    prepare(10, {{400, 420}});
    start();
    ASSERT_TRUE(runUntilIdleAndQuiet());
    std::filesystem::remove(safetyPath());
    trs->endOfThread();
    const auto copy = readScanFile(safetyPath());
    ASSERT_TRUE(copy.record) << copy.error;
    EXPECT_TRUE(copy.record->isMeasured(410));
}

TEST_F(Scan, NoSafetyCopyWithoutNewReadings) {
    prepare(10, {{400, 420}});
    start();
    ASSERT_TRUE(runUntilIdleAndQuiet());
    std::filesystem::remove(safetyPath());
    const Millis ended = clock.now();
    ASSERT_TRUE(runUntil([&] { return clock.now() > ended + 120000; }));
    EXPECT_FALSE(std::filesystem::exists(safetyPath())) << "what is copied is not copied again";
}

TEST_F(Scan, IdleEstimateOfTheFirstRegion) {
    connect();
    struct Case {
        int step;
        std::int32_t seconds;
        const char* text;
    };
    // The arm stands at 0 and first travels 400 positions to the region: 8 s more.
    const Case cases[] = {{1, 208, "3 min."}, {4, 61, "1 min."}};
    {
        auto guard = trs->liveRecord->lock();
        trs->liveRecord->replaceRois({{400, 600}});
    }
    for (const auto& c : cases) {
        trs->settingsImage.dwell = 10;
        trs->settingsImage.angularStep = std::uint16_t(c.step);
        EXPECT_EQ(trs->estimateSeconds(), c.seconds);
        trs->runPass();
        EXPECT_EQ(trs->remainingText, c.text);
    }
}

// A new user on the simulator: HV on, then the scan button, nothing else set. The factory
// settings scan the first-order NaCl lines of the copper tube in about a minute.
TEST_F(Scan, FactorySettingsGiveAFirstScanWithBothCopperLinesInAboutAMinute) {
    connect();
    post(code::HvOn);
    ASSERT_TRUE(runUntil([&] { return trs->hvOn && settled(); }));
    EXPECT_EQ(trs->remainingText, "1 min.");
    const Millis startedAt = clock.now();
    start();
    ASSERT_TRUE(runUntilIdleAndQuiet());
    EXPECT_LE(clock.now() - startedAt, 80000);

    // NaCl d(200) = 2.8201 Å; Cu K-alpha 1.5418 Å, K-beta 1.3922 Å (X-ray data booklet).
    const auto position = [](double wavelength) {
        return 2 * std::asin(wavelength / (2 * 2.8201)) * 180 / std::numbers::pi * 20;
    };
    auto guard = trs->liveRecord->lock();
    const auto& r = *trs->liveRecord;
    const auto peakIn = [&](std::int32_t from, std::int32_t to) {
        std::int32_t peak = from;
        for (std::int32_t p = from; p <= to; ++p)
            if (r.averageAt(p) > r.averageAt(peak))
                peak = p;
        return peak;
    };
    const std::int32_t kBeta = peakIn(545, 600), kAlpha = peakIn(610, 655);
    EXPECT_NEAR(kBeta, position(1.3922), 3);
    EXPECT_NEAR(kAlpha, position(1.5418), 3);
    EXPECT_GT(r.averageAt(kAlpha), 3 * r.averageAt(600));
    EXPECT_GT(r.averageAt(kBeta), 2 * r.averageAt(600));
}

// Dwell 1.0 s; regions 400-600 and 700-800 of a 300-2400 record. The arm's travel to a
// region's start (from the arm, or from the previous region's end) counts 20 ms a position.
TEST_F(Scan, EstimateDuringAScanSkipsAndClipsRegionsBelowTheArm) {
    connect();
    {
        auto guard = trs->liveRecord->lock();
        trs->liveRecord->replaceRois({{400, 600}, {700, 800}});
    }
    trs->settingsImage.dwell = 10;
    struct Case {
        ScanState state;
        std::int32_t roi, step, position, seconds;
    };
    const Case cases[] = {
        {ScanState::Scanning, 0, 1, 500, 202},       // the first region from the arm on
        {ScanState::Scanning, 0, 4, 501, 54},        // a clipped start counts its steps from 501
        {ScanState::Scanning, 1, 1, 750, 50},        // from the second region
        {ScanState::Paused, 0, 1, 650, 101},         // the first region lies below: skipped
        {ScanState::Scanning, 0, 1, 900, 0},         // every region below the arm
        {ScanState::Unconditional, 0, 1, 2000, 400}, // to the upper limit, 2400
        {ScanState::UnconditionalPaused, 0, 10, 2005, 47},
    };
    for (const auto& c : cases) {
        trs->scanState = c.state;
        trs->scanRoi = c.roi;
        trs->settingsImage.angularStep = std::uint16_t(c.step);
        trs->armPosition = c.position;
        EXPECT_EQ(trs->estimateSeconds(), c.seconds)
            << "state " << int(c.state) << " at " << c.position;
    }
    trs->scanState = ScanState::Idle;
}

// The label counts down whole minutes to the end the estimate gave when the state began.
TEST_F(Scan, RemainingMinutesCountDownDuringTheScan) {
    struct Case {
        bool unconditional;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        // 400-600 at 1.0 s a step: 200 s
        {false, {"2 min.", "1 min.", "<1 min."}},
        // 45.00 deg to the upper limit in steps of 0.5 deg at 1.0 s: (1350 x 20 + 150 x 1000)
        // ms = 177 s
        {true, {"1 min.", "<1 min."}},
    };
    connect();
    port->postDwell(10);
    for (const auto& c : cases) {
        port->postAngularStep(c.unconditional ? 10 : 1);
        ASSERT_TRUE(runUntil([&] { return settled(); }));
        {
            auto guard = trs->liveRecord->lock();
            trs->liveRecord->replaceRois(c.unconditional ? std::vector<Roi>{}
                                                         : std::vector<Roi>{{400, 600}});
        }
        trs->storeRoisInImage();
        trs->requestRebuild();
        ASSERT_TRUE(runUntil([&] { return settled(); }));
        if (c.unconditional) {
            startUnconditionalFrom(900);
        } else {
            start();
            ASSERT_TRUE(runUntilState(ScanState::Scanning));
        }
        procs.remainingTexts.clear();
        ASSERT_TRUE(runUntilIdleAndQuiet());
        EXPECT_EQ(procs.remainingTexts, c.shown) << (c.unconditional ? "state 4" : "state 1");
    }
}

// A pause whose stopped run ends at the very end of what it was counting to ends the scan;
// anywhere else it stays paused.
TEST_F(Scan, PauseLandingAtTheEndOfItsRunEndsTheScan) {
    struct Case {
        bool unconditional;
        std::int32_t pauseAt;
        ScanState after;
    };
    const Case cases[] = {
        {false, 420, ScanState::Idle},
        {false, 410, ScanState::Paused},
        {true, 2400, ScanState::Idle}, // the upper limit
        {true, 2300, ScanState::UnconditionalPaused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pauseAt);
        if (c.unconditional) {
            if (!trs->online)
                prepare(10, {});
            startUnconditionalFrom(900);
        } else {
            prepare(1, {{400, 420}});
            start();
            ASSERT_TRUE(runUntilState(ScanState::Scanning));
        }
        ASSERT_TRUE(runUntil([&] { return trs->armPosition == c.pauseAt; }));
        post(code::Pause);
        ASSERT_TRUE(runUntil([&] { return !trs->runActive && settled(); }));
        EXPECT_EQ(trs->scanState, c.after);
        post(code::Stop);
        ASSERT_TRUE(runUntilIdleAndQuiet());
    }
}

} // namespace
} // namespace kavro::test
