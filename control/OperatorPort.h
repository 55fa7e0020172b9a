#pragma once

#include "control/Codes.h"
#include "control/ScanState.h"
#include "core/HighVoltage.h"

#include <atomic>
#include <cstdint>
#include <optional>

namespace kavro {

class TRS;

// What a front end may read of the control thread outside a window procedure: single
// values the thread writes, taken together at one moment (after every pass).
struct ThreadView {
    bool running = false; // the control thread exists and has a live record
    bool connected = false;
    bool online = false;
    ScanState scanState = ScanState::Idle;
    bool runActive = false; // a run of the arm is under way
    bool coarseCalibrating = false;
    bool hvOn = false;
    std::int32_t apparatusStops = 0; // the apparatus's own stops (`m`) so far
    std::int32_t tubeCurrentMicroamperes = 0;
    std::int32_t armMin = -1, armMax = -1; // the arm's range, 0.05-degree positions
    std::int32_t armPosition = 0;
    std::int32_t effectiveOffset = 0;
    std::int32_t lowerLimitPosition = 0;
    std::int32_t upperLimitPosition = 0;
    std::int32_t armMinStored = 0;
    std::int32_t armMaxStored = 0;
    HighVoltage hvLimit;
    bool hvLimitOn = false;
    // The HV limit where the apparatus applies it.
    std::optional<HighVoltage> hvLimitInForce() const {
        return hvLimitOn ? std::optional(hvLimit) : std::nullopt;
    }
    bool autoCoarse = false;

    std::int32_t currentPosition() const { return effectiveOffset + armPosition; }
};

// The parameters of the operator's requests, written just before the request's bit is
// posted. Atomic: a window may write one again while the thread still reads it for the
// previous post.
struct RequestParameters {
    std::atomic<std::int32_t> dwellParam{0};       // tenths of a second
    std::atomic<std::int32_t> countTimeParam{0};   // hundredths of a second
    std::atomic<std::int32_t> setPositionParam{0}; // 0.05-degree positions, as the others
    std::atomic<std::int32_t> armMinParam{0}, armMaxParam{0};
    std::atomic<std::int32_t> offsetParam{0};
    std::atomic<std::int32_t> stepParam{1};
    std::atomic<std::uint8_t> hvParam{0}; // units of 4 V, as the other HV values
    std::atomic<std::uint8_t> hvLimitParam{0};
    std::atomic<std::uint8_t> hvLimitOnParam{0};
    std::atomic<double> filterThicknessParam{0}; // millimetres
    std::atomic<std::uint8_t> rangeChoiceParam{0};
    std::atomic<std::uint8_t> radiatorParam{0};
    std::atomic<std::uint8_t> filterParam{0};
    std::atomic<std::uint8_t> detectorPosParam{0};
    std::atomic<std::uint8_t> autoCoarseParam{0};
    // The target of request 20: `targetPosition` is the thread's own during scans, so a
    // window's move target waits here until the request is served.
    std::atomic<std::int32_t> moveTargetParam{0};
};

// The windows' way to the control thread: one call per request, writing its parameter
// and then posting its bit, so the order "parameter first, then the bit" lives here only.
// Every call is made on the window thread, or by a headless front end between passes.
class OperatorPort {
public:
    explicit OperatorPort(TRS& trs) : trs_(trs) {}

    ThreadView view() const;

    void postDwell(std::int32_t tenths);                   // 29
    void postAngularStep(std::int32_t step);               // 30: 1, 2, 4 or 10
    void postRangeChoice(std::uint8_t choice);             // 31
    void postHv(HighVoltage hv);                           // 26
    void postHvLimit(HighVoltage limit);                   // 27
    void postHvLimitOn(bool on);                           // 28
    void postRadiator(std::uint8_t index);                 // 32
    void postFilter(std::uint8_t index);                   // 33
    void postDetectorPos(std::uint8_t index);              // 34
    void postFilterThickness(double millimetres);          // 35
    void postCountTime(std::int32_t hundredths);           // 43
    void postAutoCoarse(bool on);                          // 45; also clears rescanAfterCalibration
    void postDeclarePosition(std::int32_t position);       // 7
    void postArmRange(std::int32_t min, std::int32_t max); // 5 and 6 together
    void postMove(std::int32_t target);                    // 20
    void postCoarseCalibration();                          // 0
    void postHvSwitch(bool on);                            // 9 or 10
    void postSpeaker(bool on);                             // 11 or 12
    // 17 when the image's autoCoarse is set, else 16 after clearing rescanAfterCalibration.
    void postStartScan();
    void postPause(bool paused); // 21, or 19 to resume
    void postStop();             // 44
    void postScalarCount();      // 4
    void postEndScalarWait();    // 15
    void postClosing();          // 25
    bool closingPending() const; // 25 not yet taken by the thread
    // Posted or taken by the thread, and not yet served.
    bool outstanding(int bit) const;

    void requestRebuild();
    void storeRoisInImage();

private:
    void post(int bit);
    TRS& trs_;
};

} // namespace kavro
