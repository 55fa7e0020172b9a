#pragma once

#include "control/Codes.h"
#include "control/CommandQueue.h"
#include "control/ControlTables.h"
#include "control/OperatorPort.h"
#include "control/RequestSet.h"
#include "control/ScanState.h"
#include "core/Clock.h"
#include "link/D2XXUnit.h"
#include "link/Protocol.h"
#include "link/SettingsImage.h"
#include "scan/trecdata.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace kavro {

class WindowProcs;

// The control thread: the only speaker of the apparatus's protocol. Each pass of its loop
// either connects, waits for the hello's acknowledgement, or does one unit of work.
// Windows reach it by writing a parameter field and then posting a request bit; it
// reaches them only through WindowProcs.
class TRS {
public:
    TRS(Clock& clock, D2XXUnit& unit, std::string settingsPath, std::string safetyPath,
        WindowProcs& procs);
    ~TRS();
    TRS(const TRS&) = delete;
    TRS& operator=(const TRS&) = delete;

    // The thread: beginRun(), runPass() until terminated, endOfThread().
    void start();
    void terminate() { terminated = true; }
    void join();

    // The start of the run procedure: texts, flags and the first refreshes.
    void beginRun();
    void runPass();
    // After the loop: HV to 0 and off, stop a running run, write the image back.
    void endOfThread();

    // ---- for the windows (window thread)
    // What windows may read outside a window procedure, as the thread last published it.
    ThreadView view() const;
    // Takes the snapshot view() returns; the thread does it after every pass.
    void publishView();
    bool requestPending(int bit) const; // posted and not yet taken by the thread
    bool requestTaken(int bit) const;   // taken by the thread and not yet served
    // What OperatorPort last wrote for the requests; only OperatorPort writes them.
    const RequestParameters& parameters() const { return params_; }
    bool windowRequestsEmpty() const;
    // Takes the posted bits over into `requests`; run by WindowProcs::mergeRequests.
    void mergeWindowRequests();
    void requestRebuild() { settingsLoaded = true; }
    // Takes the image's lock: the window thread writes the regions while the thread runs.
    void storeRoisInImage();
    // Anything besides the thread's own idle poll to send, acknowledge, serve or rebuild.
    bool workPending() const;
    std::int32_t effectiveOffset() const;
    std::int32_t lowerLimitPosition() const { return effectiveOffset() + armMin; }
    std::int32_t upperLimitPosition() const { return effectiveOffset() + armMax; }
    std::int32_t currentPosition() const { return effectiveOffset() + armPosition; }

    // ---- logic the window procedures share
    // Replaces the live record by one built from the image (rebuildLiveRecord).
    void rebuildLiveRecord();
    // "Live at 0.05/1.0  [deg/sec]" for entry 0 of the scan list.
    std::string liveEntryText() const;
    ControlStates controlStates(bool ssleftHeld = false, bool ssrightHeld = false) const;
    Enablement enablement(bool liveSelected = true) const;
    bool liveModified() const;
    // Rounds the arm position up to the live record's angular step and queues a
    // single-step run there when needed; false when that lies beyond the upper limit.
    bool alignStart();
    // Estimated time of the scan from the present state: 20 ms for every position passed
    // without counting, the dwell time for every counted step.
    std::int64_t estimateMillis() const;
    std::int32_t estimateSeconds() const { return std::int32_t(estimateMillis() / 1000); }
    // The first and last position counted since the plot was brought up to date, and
    // resets the span; {-1, -1} when none.
    PositionSpan takeCountedSpan();
    // In automatic full scale, raises the live record's scale index to the newly counted
    // readings within the displayed region; true when it rose (the plot is re-ranged).
    bool raiseAutoScale();

    // ---- link and connection
    bool linkOpen = false;
    std::atomic<bool> connected{false};
    std::atomic<bool> online{false};
    std::string serialNumber;
    bool closing = false;

    // ---- requests and commands
    std::uint8_t lastCommand = code::None;

    // ---- settings and limits
    SettingsImage settingsImage;
    std::int32_t armMin = -1, armMax = -1; // 0.05-degree positions, as every position here

    // ---- readings and state
    std::int32_t armPosition = 0;
    bool atLimit = false;
    double countRate = 0;         // counts per second
    double scalarRate = 0;        // counts per second
    std::int32_t tubeCurrent = 0; // microamperes
    bool hvOn = false, speakerOn = false;
    std::atomic<ScanState> scanState{ScanState::Idle};
    std::int32_t scanRoi = -1;
    std::int32_t targetPosition = 0;
    std::int32_t alignedStart = 0;
    std::int32_t firstCountedPos = -1, lastCountedPos = -1;
    bool adjusting = false, coarseCalibrating = false;
    std::atomic<bool> rescanAfterCalibration{false}; // also cleared by window handlers
    // Bytes that were no reply code, and replies whose digits were not hexadecimal: what
    // the line corrupted. Such a reply is dropped, its value never used.
    std::atomic<std::uint32_t> lineNoise{0};
    // The `m` replies so far: a headless scan tells an apparatus's own stop by it.
    std::int32_t apparatusStops = 0;

    // ---- status texts
    std::string intensityText, armText, currentText, voltageText, remainingText;
    bool statusDirty = false;
    char decimalSeparator = '.';

    // ---- image and live record
    std::atomic<bool> settingsLoaded{false};
    // Shared with the window thread: hold liveRecord->lock() while using it.
    std::unique_ptr<trecdata> liveRecord;
    Millis safetyDue = 0;
    // Why the last safety copy could not be written ("Cannot write ...: No space left on
    // device"); empty when it was. Windows read it inside refreshStatus.
    std::string safetyCopyProblem;

    // ---- kept by the run procedure between passes
    CommandQueue commandQueue;
    bool awaitingHello = false;
    bool awaitingAck = false;
    std::atomic<bool> runActive{false};
    std::int32_t watchdog = 0;

private:
    friend class OperatorPort;
    struct LinkLost {};

    std::atomic<bool> terminated{false};
    std::int32_t remainingMinutes = 0;
    Millis scanEndTime = 0; // on the thread's clock, as every Millis here but the constants
    std::int32_t pollCountdown = 0;
    Millis hvOffDue = 0;
    // The idle poll is asked for and waits for its pace (idlePollIntervalMs).
    bool idlePollWanted = false;
    std::optional<Millis> lastIdlePollAtMs;
    // The last report of the running run (W or S), or its start if later: a run that
    // reports nothing for longer than silentRunLimitMs() has lost its apparatus. Other
    // replies do not count: an apparatus that restarted sends its idle reports.
    Millis lastRunReportAtMs = 0;
    // When the command now awaiting its acknowledgement was sent.
    Millis ackAwaitedSinceMs = 0;
    std::uint8_t runCommand = code::None;
    // The positions the running run may report: from its first report to its target, with
    // a step to spare. A command changed on its way can make the apparatus run what the
    // thread never asked (a calibration for a count run, a target far off); reports from
    // elsewhere tell it.
    std::int32_t runTarget = 0, runMargin = 1;
    std::optional<std::int32_t> runFirstReport;
    std::int32_t reportsOffTheRun = 0;

    // Watchdog reloads, in idle waits of 200 ms (during the hello: wrong bytes).
    static constexpr std::int32_t watchdogAtConnection = 62;
    static constexpr std::int32_t watchdogHelloBytes = 100;
    static constexpr std::int32_t watchdogAfterHello = 25;
    static constexpr std::int32_t watchdogPerByte = 20;
    static constexpr std::int32_t watchdogScanBase = 10;  // plus dwell / 10 in states 1, 4
    static constexpr std::int32_t watchdogScalarBase = 5; // plus counting time / 10
    static constexpr std::int32_t watchdogFastGate = 10;
    static constexpr std::int32_t watchdogIdleGate = 25;
    static constexpr Millis idleWaitMs = 200;
    static constexpr Millis countRunPauseMs = 200; // after sending a counting run
    // The apparatus acknowledges at once; a command unacknowledged this long was lost,
    // and every later one would wait behind it, however busy the line.
    static constexpr Millis ackLimitMs = 5000;
    // The poll countdown: a cycle of passes, and the passes at which the safety and HV
    // checks and the remaining-time update run.
    static constexpr std::int32_t pollCycle = 10;
    static constexpr std::int32_t pollSafetyCheck = 7;
    static constexpr std::int32_t pollRemainingUpdate = 5;
    // At most about five idle polls a second, however fast the apparatus answers them.
    static constexpr Millis idlePollIntervalMs = 200;
    // Bound of the silence within a run, from what one step of it should take.
    Millis silentRunLimitMs() const;

    // Only through OperatorPort, which writes the request's parameter first.
    void postRequest(int bit);

    // connection
    void connectingPass();
    void helloPass();
    void disconnect();
    void readInstrumentSettings();
    void writeInstrumentSettings();
    // the working pass and its parts
    void workingPass();
    // The byte just read: watchdog and poll countdown, then its reply.
    void dispatchByte();
    void dispatchReply(std::uint8_t code);
    void completeAcknowledged();
    void serveRequest(int bit);
    void carryOut(std::uint8_t command);
    void sendCommand(std::uint8_t command, std::int32_t value);
    void send(const Bytes& bytes);
    const std::uint8_t* readPayload(std::uint32_t count);
    // A reply's hexadecimal digits; nullptr, counted as line noise, when they are not.
    const std::uint8_t* readDigits(std::uint32_t count);
    bool bytesWaiting();
    void statusRefresh();
    void runStateProcedure();
    // scans
    void startScan();
    void pauseScan();
    void resumeScan();
    void stopScan();
    void endOfRun();
    bool endShortOfTheTarget() const;
    void apparatusStopped();
    void storeReading(double rate);
    void runStarted(std::uint8_t command);
    void checkRunSilence();
    void updateEstimate();
    void showIdleEstimate();
    void updateRemaining();
    void queueApproach() { commandQueue.push({code::FastGate, code::SetTarget, code::MoveRun}); }
    void queueCountRun() { commandQueue.push({code::ScanGate, code::SetTarget, code::CountRun}); }
    PositionSpan regionOrSpan(std::int32_t roi) const;
    std::int32_t liveRegionCount() const;
    // arm
    void positionReply(std::int32_t p);
    bool applyLimits();
    // settings and scalar
    void applySetting(std::uint8_t command);
    // digits: nullptr for a result the line corrupted.
    void scalarResult(const std::uint8_t* digits);
    void tubeCurrentReply(std::int32_t microamperes);
    // image, live record, safety copy
    void imageReply(const std::uint8_t* bytes);
    // The image read last and not yet taken, and how many reads have not agreed: an image
    // is taken when it reads the same twice in a row.
    std::optional<SettingsImage> imageRead_;
    int imageReads_ = 0;
    static constexpr int maxImageReads = 3;
    // From the sending of 40 to its image: the image may rebuild the live record, so no
    // request (a scan's start) is served before it, and an image nobody asked for is noise.
    bool imageAwaited_ = false;
    Millis imageAskedAtMs_ = 0;
    void showStoredSettings();
    // Kept unsaved readings across a reconnection: the image takes their record's settings.
    void takeLiveRecordSettings();
    void correctImage();
    void safetyCheck();
    // The safety copy now, when the live record holds readings not saved: once the last copy
    // is 30 s old and readings came since, when a scan ends and when the thread ends.
    void writeSafetyCopy();
    // Readings stored since the last safety copy was written.
    bool readingsSinceSafetyCopy_ = false;
    bool scanWasRunning_ = false;
    // The high voltage goes off after this long without operator activity.
    static constexpr Millis hvIdleTimeMs = 30 * 60 * 1000;
    // A crash or a power cut costs no more readings than this (the copy is some 20 KB,
    // written whole or not at all).
    static constexpr Millis safetyIntervalMs = 30 * 1000;
    void postponeHvOff() { hvOffDue = clock_.now() + hvIdleTimeMs; }
    void scheduleSafetyCopy() { safetyDue = clock_.now() + safetyIntervalMs; }
    std::unique_ptr<trecdata> buildLiveRecordFromImage();
    SettingsImage imageCopy() const;

    Clock& clock_;
    D2XXUnit& unit_;
    std::string settingsPath_;
    std::string safetyPath_;
    WindowProcs& procs_;
    mutable std::mutex requestMutex_;
    RequestSet windowRequests;
    // The thread's own: the bits taken over from windowRequests, and what it adds itself.
    RequestSet requests;
    RequestParameters params_;
    // The image's regions are written by the window thread (storeRoisInImage); the thread
    // holds this lock wherever it writes the image whole or reads or writes its regions.
    mutable std::mutex imageMutex_;
    mutable std::mutex viewMutex_;
    ThreadView view_;
    std::thread thread_;
};

} // namespace kavro
