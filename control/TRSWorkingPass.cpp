// The working pass: one reply read and dispatched, at most one request served, at most
// one command sent.
#include "control/Codes.h"
#include "control/TRS.h"
#include "control/WindowProcs.h"
#include "core/NumberText.h"
#include "link/Protocol.h"

namespace kavro {

bool TRS::bytesWaiting() {
    if (unit_.getQueueStatus() != FT_OK)
        throw LinkLost{};
    return unit_.receiveQueueLength > 0;
}

void TRS::send(const Bytes& bytes) {
    if (bytes.empty())
        return;
    const auto written = unit_.send(bytes.data(), std::uint32_t(bytes.size()));
    if (unit_.lastStatus != FT_OK || written != bytes.size())
        throw LinkLost{};
}

const std::uint8_t* TRS::readPayload(std::uint32_t count) {
    const auto got = unit_.readDevice(count);
    if (got != count || unit_.lastStatus != FT_OK)
        throw LinkLost{};
    return unit_.receiveBuffer.data();
}

void TRS::workingPass() {
    // A pause while nothing waits becomes a wait for the first byte, so a reply is taken
    // as soon as it arrives; only a wait that runs its whole time counts for the watchdog.
    if (!bytesWaiting())
        unit_.waitForData(1);

    if (pollCountdown == 7) {
        if (clock_.now() > hvOffDue && hvOn) {
            requests.add(code::HvOff);
            postponeHvOff();
        }
        safetyCheck();
    }
    if ((scanState == 1 || scanState == 4) && pollCountdown == 5)
        updateRemaining();
    if (statusDirty || pollCountdown == 0) {
        statusRefresh();
        if (scanState == 0 && requests.empty())
            requests.add(code::StatusPoll);
        pollCountdown = 10;
    }
    if (pollCountdown > 0)
        --pollCountdown;

    if (bytesWaiting()) {
        const auto got = unit_.readDevice(1);
        if (unit_.lastStatus != FT_OK)
            throw LinkLost{};
        if (got == 1)
            dispatchByte();
    }

    // Taken before the windows rebuild, so a rebuild asked for meanwhile is not lost.
    if (settingsLoaded.exchange(false)) {
        procs_.rebuildLiveRecord(*this);
        procs_.showLiveEntry(*this);
        procs_.refreshEnablement(*this);
        runStateProcedure();
    }

    if (adjusting)
        return;

    if (!awaitingAck && commandQueue.empty() && !requests.empty()) {
        // The thread's own idle poll is no operator activity: it must not hold off the
        // inactivity switch-off of the high voltage.
        RequestSet operatorRequests = requests;
        operatorRequests.remove(code::StatusPoll);
        if (!operatorRequests.empty())
            postponeHvOff();
        serveRequest(requests.lowest());
    }

    if (!windowRequestsEmpty())
        procs_.mergeRequests(*this);

    if (!awaitingAck) {
        lastCommand = commandQueue.take();
        carryOut(lastCommand);
        requests.remove(lastCommand);
    }

    if (scanState == 0)
        showIdleEstimate();

    if (!bytesWaiting() && !runActive) {
        if (!unit_.waitForData(200)) {
            --watchdog;
            if (watchdog < 0)
                throw LinkLost{};
        }
    }
}

void TRS::dispatchByte() {
    const std::uint8_t replyCode = unit_.receiveBuffer[0];
    --pollCountdown;
    watchdog = (scanState == 1 || scanState == 4) ? liveRecord->dwellTime / 10 + 10 : 20;
    dispatchReply(replyCode);
    if (replyCode == reply::Reading && commandQueue.empty())
        bytesWaiting();
}

void TRS::dispatchReply(std::uint8_t replyCode) {
    switch (replyCode) {
    case reply::Ack:
        awaitingAck = false;
        completeAcknowledged();
        break;
    case reply::EndOfRun:
        endOfRun();
        break;
    case reply::Reading:
        storeReading(decodeRate(readPayload(6)));
        break;
    case reply::DisplayRate:
        if (const auto rate = decodeDisplayRate(readPayload(6))) {
            countRate = *rate;
            intensityText = formatFixed(countRate, 2, decimalSeparator) + " cps ";
            statusDirty = true;
        }
        break;
    case reply::ScalarResult:
        scalarResult(readPayload(6));
        break;
    case reply::TubeCurrent:
        tubeCurrentReply(decodeTubeCurrent(readPayload(2)));
        statusDirty = true;
        break;
    case reply::StatusRefresh:
        statusDirty = true;
        break;
    case reply::Position:
        positionReply(decodePosition(readPayload(4)));
        statusDirty = true;
        break;
    case reply::Discarded:
        readPayload(6);
        break;
    case reply::Image:
        imageReply(readPayload(imageSize));
        break;
    case reply::ApparatusStop:
        apparatusStopped();
        break;
    default:
        break; // not a reply: the next byte is taken as a new reply code
    }
}

void TRS::completeAcknowledged() {
    switch (lastCommand) {
    case code::SetOffset: {
        {
            auto guard = liveRecord->lock();
            liveRecord->setAngleOffset(settingsImage.angleOffset);
        }
        applyLimits();
        procs_.redisplayLiveRecord(*this);
        break;
    }
    case code::SetArmMin:
        if (!applyLimits())
            procs_.redisplayLiveRecord(*this);
        break;
    case code::HvOn:
    case code::HvOff:
        hvOn = lastCommand == code::HvOn;
        statusDirty = true;
        break;
    case code::SpeakerOn:
    case code::SpeakerOff:
        speakerOn = lastCommand == code::SpeakerOn;
        statusDirty = true;
        break;
    case code::SetHv:
        voltageText = std::to_string(settingsImage.hvSetting * 4) + " V ";
        {
            auto guard = liveRecord->lock();
            liveRecord->setDetectorVoltage(settingsImage.hvSetting);
        }
        statusDirty = true;
        statusRefresh();
        procs_.showSettingChange(*this);
        break;
    case code::EndScalarWait:
        runActive = false;
        break;
    default:
        break;
    }
}

void TRS::sendCommand(std::uint8_t command, std::int32_t value) {
    send(encodeCommand(command, value));
    if (const auto spec = commandSpec(command); spec && spec->acknowledged)
        awaitingAck = true;
}

void TRS::carryOut(std::uint8_t command) {
    switch (command) {
    case code::AlignTarget:
        sendCommand(command, alignedStart - effectiveOffset());
        break;
    case code::AlignRun:
        sendCommand(command, 0);
        adjusting = true;
        runActive = true;
        runStateProcedure(); // "Adjusting" until the run ends
        break;
    case code::ScalarCount:
        sendCommand(command, settingsImage.countTime);
        watchdog = settingsImage.countTime / 10 + 5;
        break;
    case code::SetArmMin:
        sendCommand(command, armMinParam);
        settingsImage.armMinStored = std::uint16_t(armMinParam);
        break;
    case code::SetArmMax:
        sendCommand(command, armMaxParam);
        settingsImage.armMaxStored = std::uint16_t(armMaxParam);
        break;
    case code::DeclarePosition:
        sendCommand(command, setPositionParam);
        break;
    case code::ScanGate:
        sendCommand(command, liveRecord->dwellTime * 10);
        break;
    case code::CountRun:
        sendCommand(command, settingsImage.angularStep);
        runActive = true;
        clock_.sleepFor(200);
        break;
    case code::MoveRun:
        sendCommand(command, 0);
        runActive = true;
        break;
    case code::SetTarget:
        sendCommand(command, targetPosition - effectiveOffset());
        break;
    case code::SetOffset:
        sendCommand(command, offsetParam);
        settingsImage.angleOffset = std::int16_t(offsetParam);
        break;
    case code::SetHv:
        settingsImage.hvSetting = hvParam;
        sendCommand(command, settingsImage.hvSetting);
        break;
    case code::FastGate:
        sendCommand(command, 0);
        watchdog = 10;
        break;
    case code::IdleGate:
        sendCommand(command, 0);
        watchdog = 25;
        procs_.releaseMoveButton(*this);
        break;
    case code::CorrectImage:
        correctImage();
        break;
    case code::None:
        break;
    default:
        if (code::changesSettingsOnly(command))
            applySetting(command);
        else
            sendCommand(command, 0);
        break;
    }
}

} // namespace kavro
