// Serving the lowest pending request: it queues commands, changes state, or waits.
#include "control/Codes.h"
#include "control/TRS.h"
#include "control/WindowProcs.h"

namespace kavro {

void TRS::serveRequest(int bit) {
    switch (bit) {
    case code::CoarseCalibration:
        if (runActive)
            return;
        commandQueue.push(code::CoarseCalibration);
        requests.remove(bit);
        coarseCalibrating = true;
        runStateProcedure();
        return;
    case code::SetArmMin:
    case code::SetArmMax:
    case code::DeclarePosition:
        params_.offsetParam = 0;
        commandQueue.push({code::SetOffset, std::uint8_t(bit)});
        requests.remove(bit);
        return;
    case code::StatusPoll:
    case code::SetOffset:
        if (runActive)
            return;
        commandQueue.push(std::uint8_t(bit));
        requests.remove(bit);
        return;
    case code::Move:
        if (runActive)
            return;
        targetPosition = params_.moveTargetParam;
        queueApproach();
        requests.remove(bit);
        scanState = ScanState::MovingArm;
        runStateProcedure();
        return;
    case code::StartScan:
        startScan();
        return;
    case code::StartAfterCalibration:
        requests.remove(bit);
        rescanAfterCalibration = true;
        requests.add(code::CoarseCalibration);
        return;
    case code::Resume:
        resumeScan();
        return;
    case code::Pause:
        pauseScan();
        return;
    case code::Stop:
        stopScan();
        return;
    case code::Closing:
        closing = true;
        requests.remove(bit);
        return;
    case code::ScalarCount:
    case code::HvOn:
    case code::HvOff:
    case code::SpeakerOn:
    case code::SpeakerOff:
    case code::EndScalarWait:
    case code::SetHv:
        commandQueue.push(std::uint8_t(bit));
        requests.remove(bit);
        return;
    default:
        if (code::changesSettingsOnly(std::uint8_t(bit)))
            commandQueue.push(std::uint8_t(bit));
        // A bit nobody posts is dropped too: it would hold back every higher one for ever.
        requests.remove(bit);
        return;
    }
}

} // namespace kavro
