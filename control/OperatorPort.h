#pragma once

#include "control/Codes.h"

#include <cstdint>

namespace kavro {

class TRS;

// What a window may read of the control thread outside a window procedure: single values
// the thread writes, taken together at one moment.
struct ThreadView {
    bool running = false; // the control thread exists and has a live record
    bool connected = false;
    bool online = false;
    std::int32_t scanState = 0; // a ScanState by its number
    std::int32_t armPosition = 0;
    std::int32_t effectiveOffset = 0;
    std::int32_t lowerLimitPosition = 0;
    std::int32_t upperLimitPosition = 0;
    std::int32_t armMinStored = 0;
    std::int32_t armMaxStored = 0;
    std::uint8_t hvLimit = 0; // units of 4 V
    bool hvLimitOn = false;
    bool autoCoarse = false;

    std::int32_t currentPosition() const { return effectiveOffset + armPosition; }
};

// The windows' way to the control thread: one call per request, writing its parameter
// and then posting its bit, so the order "parameter first, then the bit" lives here only.
// Every call is made on the window thread.
class OperatorPort {
public:
    explicit OperatorPort(TRS& trs) : trs_(trs) {}

    ThreadView view() const;

    void postDwell(std::int32_t tenths);                   // 29
    void postAngularStep(std::int32_t step);               // 30: 1, 2, 4 or 10
    void postRangeChoice(std::uint8_t choice);             // 31
    void postHv(std::uint8_t units);                       // 26, units of 4 V
    void postHvLimit(std::uint8_t units);                  // 27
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

    void requestRebuild();
    void storeRoisInImage();

private:
    void post(int bit);
    TRS& trs_;
};

} // namespace kavro
