// Connecting, the hello, the disconnection and the end of the thread.
#include "control/Codes.h"
#include "control/TRS.h"
#include "control/WindowProcs.h"
#include "link/Protocol.h"
#include "setup/RtgSettings.h"

#include <cstring>

namespace kavro {

namespace {
std::string nodeDescription(const DeviceInfoNode& node) {
    return std::string(node.description.data(),
                       strnlen(node.description.data(), node.description.size()));
}
} // namespace

void TRS::readInstrumentSettings() {
    const auto stored = kavro::readInstrumentSettings(ProfileFile(settingsPath_), serialNumber);
    settingsImage.dwell = stored.dwell;
    settingsImage.angularStep = stored.angularStep;
    settingsImage.hvSetting = stored.hvSetting;
    params_.hvParam = settingsImage.hvSetting;
}

void TRS::writeInstrumentSettings() {
    ProfileFile file(settingsPath_);
    kavro::writeInstrumentSettings(
        file, serialNumber,
        {settingsImage.dwell, settingsImage.angularStep, settingsImage.hvSetting});
}

void TRS::connectingPass() {
    {
        std::lock_guard guard(requestMutex_);
        windowRequests.remove(code::Closing);
    }
    statusRefresh();
    awaitingHello = false;

    clock_.sleepFor(500);
    if (unit_.GetFTDeviceCount() != LinkStatus::Ok || unit_.deviceCount == 0)
        return;
    unit_.createDeviceInfoList();
    unit_.getDeviceInfoList();
    bool found = false;
    for (std::uint32_t i = 0; i < unit_.deviceInfoList.size(); ++i) {
        if (nodeDescription(unit_.deviceInfoList[i]) != apparatusDescription)
            continue;
        if (unit_.GetFTDeviceSerialNo(i) != LinkStatus::Ok)
            continue;
        found = true;
        intensityText = "Connecting ...";
        armText.clear();
        currentText.clear();
        voltageText.clear();
        serialNumber = unit_.serialNumber;
        armMin = 200;
        armMax = 2600;
        readInstrumentSettings();
        procs_.showHvSetting(*this);
    }
    if (!found)
        return;

    statusDirty = true;
    statusRefresh();
    if (unit_.Open_USB_Device_By_Device_Description(apparatusDescription) != LinkStatus::Ok)
        return;

    clock_.sleepFor(500);
    unit_.resetDevice();
    unit_.configureLine(apparatusLine);

    linkOpen = true; // from here a failed write closes the link again
    send(resetCommand());
    procs_.showInitializing(*this);
    clock_.sleepFor(apparatusResetPauseMs);
    unit_.purgeReceive();
    unit_.purgeTransmit();

    send(helloCommand());
    settingsImage.marker[0] = 'N';
    lastCommand = code::None;
    awaitingHello = true;
    watchdog = watchdogAtConnection;
    commandQueue.clear();
    scanState = ScanState::Idle;
    connected = true;
    procs_.refreshEnablement(*this);
}

void TRS::helloPass() {
    coarseCalibrating = rescanAfterCalibration = adjusting = false;
    watchdog = watchdogHelloBytes;
    pollCountdown = pollCycle;
    for (;;) {
        const std::uint32_t got = unit_.readDevice(1);
        if (got == 0 || unit_.lastStatus != LinkStatus::Ok || watchdog == 0)
            throw LinkLost{};
        if (unit_.receiveBuffer[0] == reply::Ack)
            break;
        --watchdog;
    }
    awaitingHello = false;
    watchdog = watchdogAfterHello;
    idlePollWanted = false;
    commandQueue.clear();
    firstCountedPos = lastCountedPos = -1;
    commandQueue.push(
        {code::ReadImage, code::AfterHello, code::StatusPoll, code::SetHv, code::HvOff});
    hvOn = false;
    commandQueue.push(code::SpeakerOff);
    speakerOn = true;
    // The offset request left by an image corrected before this reconnection waits while a
    // run is active, and as the lowest pending bit it would hold back a stop or a pause
    // for the whole of a scan started before it was served: it is sent with the hello's.
    if (requests.contains(code::SetOffset))
        commandQueue.push(code::SetOffset);
    imageRead_.reset();
    imageReads_ = 0;
    imageAwaited_ = false;
    runActive = false;
    awaitingAck = false;
    {
        auto guard = liveRecord->lock();
        liveRecord->offsetEnabled = false;
    }
    scheduleSafetyCopy();
    online = true;
    postponeHvOff();
    // A reconnection in the middle of a scan left the windows showing it; the image read
    // next may keep the live record (unsaved readings), so nothing else would tell them.
    procs_.refreshEnablement(*this);
    runStateProcedure();
}

void TRS::disconnect() {
    connected = false;
    procs_.refreshEnablement(*this);
    online = false;
    if (linkOpen) {
        unit_.closeDevice();
        writeInstrumentSettings();
    }
    linkOpen = false;
    intensityText = "Disconected ";
    armText.clear();
    currentText.clear();
    voltageText.clear();
    statusDirty = true;
}

void TRS::endOfThread() {
    writeSafetyCopy(); // readings the operator chose not to save can still be offered back
    if (!linkOpen || awaitingHello)
        return;
    try {
        for (const auto& message : endOfThreadSequence(imageCopy(), runActive)) {
            send(message.bytes);
            clock_.sleepFor(message.pauseAfter);
        }
    } catch (const LinkLost&) {
        // The apparatus is gone; nothing more can reach it.
    }
}

} // namespace kavro
