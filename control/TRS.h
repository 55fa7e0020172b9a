#pragma once

#include "control/CommandQueue.h"
#include "control/ControlTables.h"
#include "control/RequestSet.h"
#include "core/Clock.h"
#include "link/D2XXUnit.h"
#include "link/Protocol.h"
#include "link/SettingsImage.h"
#include "scan/trecdata.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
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
    void postRequest(int bit);
    bool requestPending(int bit) const; // posted and not yet taken by the thread
    bool windowRequestsEmpty() const;
    // Takes the posted bits over into `requests`; run by WindowProcs::mergeRequests.
    void mergeWindowRequests();
    void requestRebuild() { settingsLoaded = true; }
    void storeRoisInImage();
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
    std::atomic<bool> terminated{false};

    // ---- requests and commands
    RequestSet requests;
    std::uint8_t lastCommand = 47;

    // ---- settings and limits
    SettingsImage settingsImage;
    std::int32_t armMin = -1, armMax = -1;

    // ---- readings and state
    std::int32_t armPosition = 0;
    bool atLimit = false;
    double countRate = 0;
    double scalarRate = 0;
    std::int32_t tubeCurrent = 0;
    bool hvOn = false, speakerOn = false;
    std::atomic<std::int32_t> scanState{0};
    std::int32_t scanRoi = -1;
    std::int32_t targetPosition = 0;
    std::int32_t alignedStart = 0;
    std::int32_t firstCountedPos = -1, lastCountedPos = -1;
    bool adjusting = false, coarseCalibrating = false, rescanAfterCalibration = false;

    // ---- status texts
    std::string intensityText, armText, currentText, voltageText, remainingText;
    std::int32_t remainingMinutes = 0;
    Millis scanEndTime = 0;
    bool statusDirty = false;
    char decimalSeparator = '.';

    // ---- window-side parameters, written before their request bit is posted
    std::int32_t dwellParam = 0;
    std::int32_t countTimeParam = 0;
    std::int32_t setPositionParam = 0;
    std::int32_t armMinParam = 0, armMaxParam = 0;
    std::int32_t offsetParam = 0;
    std::int32_t stepParam = 1;
    std::uint8_t hvParam = 0;
    std::uint8_t hvLimitParam = 0;
    std::uint8_t hvLimitOnParam = 0;
    double filterThicknessParam = 0;
    std::uint8_t rangeChoiceParam = 0;
    std::uint8_t radiatorParam = 0;
    std::uint8_t filterParam = 0;
    std::uint8_t detectorPosParam = 0;
    std::uint8_t autoCoarseParam = 0;

    // ---- image and live record
    std::atomic<bool> settingsLoaded{false};
    // Shared with the window thread: hold liveRecord->lock() while using it.
    std::unique_ptr<trecdata> liveRecord;
    Millis safetyDue = 0;

    // ---- kept by the run procedure between passes
    CommandQueue commandQueue;
    bool awaitingHello = false;
    bool awaitingAck = false;
    std::atomic<bool> runActive{false};
    std::int32_t watchdog = 0;
    std::int32_t pollCountdown = 0;
    Millis hvOffDue = 0;

    Clock& clock() { return clock_; }
    D2XXUnit& unit() { return unit_; }

private:
    struct LinkLost {};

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
    bool bytesWaiting();
    void statusRefresh();
    void runStateProcedure();
    // scans
    void startScan();
    void pauseScan();
    void resumeScan();
    void stopScan();
    void endOfRun();
    void apparatusStopped();
    void storeReading(double rate);
    void updateEstimate();
    void showIdleEstimate();
    void updateRemaining();
    void queueApproach() { commandQueue.push({37, 20, 18}); }
    void queueCountRun() { commandQueue.push({14, 20, 16}); }
    PositionSpan regionOrSpan(std::int32_t roi) const;
    std::int32_t liveRegionCount() const;
    // arm
    void positionReply(std::int32_t p);
    bool applyLimits();
    // settings and scalar
    void applySetting(std::uint8_t command);
    void scalarResult(const std::uint8_t* digits);
    void tubeCurrentReply(std::int32_t microamperes);
    // image, live record, safety copy
    void imageReply(const std::uint8_t* bytes);
    void showStoredSettings();
    void correctImage();
    void safetyCheck();
    // The high voltage goes off after this long without operator activity.
    static constexpr Millis hvIdleTime = 30 * 60 * 1000;
    static constexpr Millis safetyInterval = 15 * 60 * 1000;
    void postponeHvOff() { hvOffDue = clock_.now() + hvIdleTime; }
    void scheduleSafetyCopy() { safetyDue = clock_.now() + safetyInterval; }
    std::unique_ptr<trecdata> buildLiveRecordFromImage();

    Clock& clock_;
    D2XXUnit& unit_;
    std::string settingsPath_;
    std::string safetyPath_;
    WindowProcs& procs_;
    mutable std::mutex requestMutex_;
    RequestSet windowRequests;
    std::thread thread_;
};

} // namespace kavro
