// The working pass: one reply read and dispatched, at most one request served, at most
// one command sent.
#include "control/Codes.h"
#include "control/TRS.h"
#include "control/WindowProcs.h"
#include "core/HighVoltage.h"
#include "core/NumberText.h"
#include "link/Protocol.h"

namespace kavro {

bool TRS::bytesWaiting() {
    if (unit_.getQueueStatus() != LinkStatus::Ok)
        throw LinkLost{};
    return unit_.receiveQueueLength > 0;
}

void TRS::send(const Bytes& bytes) {
    if (bytes.empty())
        return;
    const auto written = unit_.send(bytes.data(), std::uint32_t(bytes.size()));
    if (unit_.lastStatus != LinkStatus::Ok || written != bytes.size())
        throw LinkLost{};
}

const std::uint8_t* TRS::readPayload(std::uint32_t count) {
    const auto got = unit_.readDevice(count);
    if (got != count || unit_.lastStatus != LinkStatus::Ok)
        throw LinkLost{};
    return unit_.receiveBuffer.data();
}

const std::uint8_t* TRS::readDigits(std::uint32_t count) {
    const std::uint8_t* digits = readPayload(count);
    if (isHexDigits(digits, count))
        return digits;
    ++lineNoise;
    return nullptr;
}

void TRS::workingPass() {
    // A pause while nothing waits becomes a wait for the first byte, so a reply is taken
    // as soon as it arrives; only a wait that runs its whole time counts for the watchdog.
    if (!bytesWaiting())
        unit_.waitForData(1);

    if (pollCountdown == pollSafetyCheck) {
        if (clock_.now() > hvOffDue && hvOn) {
            requests.add(code::HvOff);
            postponeHvOff();
        }
        safetyCheck();
    }
    if (counting(scanState) && pollCountdown == pollRemainingUpdate)
        updateRemaining();
    if (statusDirty || pollCountdown == 0) {
        statusRefresh();
        idlePollWanted = true;
        pollCountdown = pollCycle;
    }
    // A reply that changes a status text asks for the next poll at once; an apparatus
    // that answers the poll with such a reply would then be polled as fast as it answers.
    // The poll keeps the pace of the idle wait instead.
    idlePollWanted = idlePollWanted && scanState == ScanState::Idle && requests.empty();
    if (idlePollWanted &&
        (!lastIdlePollAtMs || clock_.now() - *lastIdlePollAtMs >= idlePollIntervalMs)) {
        requests.add(code::StatusPoll);
        idlePollWanted = false;
    }
    if (pollCountdown > 0)
        --pollCountdown;

    if (bytesWaiting()) {
        const auto got = unit_.readDevice(1);
        if (unit_.lastStatus != LinkStatus::Ok)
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

    if (adjusting) {
        // Nothing else is served while the start is aligned, but a lost alignment run is
        // as lost as any other.
        if (!bytesWaiting())
            checkRunSilence();
        return;
    }

    if (!awaitingAck && !imageAwaited_ && commandQueue.empty() && !requests.empty()) {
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

    // Only once every byte that arrived has been read: a thread held up (by a busy window)
    // finds the acknowledgement still waiting behind other replies.
    if (awaitingAck && clock_.now() - ackAwaitedSinceMs > ackLimitMs && !bytesWaiting())
        throw LinkLost{};
    if (imageAwaited_ && clock_.now() - imageAskedAtMs_ > ackLimitMs && !bytesWaiting())
        throw LinkLost{};
    if (!awaitingAck) {
        lastCommand = commandQueue.take();
        carryOut(lastCommand);
        requests.remove(lastCommand);
    }

    if (scanState == ScanState::Idle)
        showIdleEstimate();

    if (bytesWaiting())
        return;
    if (runActive) {
        checkRunSilence();
        return;
    }
    if (!unit_.waitForData(idleWaitMs)) {
        --watchdog;
        if (watchdog < 0)
            throw LinkLost{};
    }
}

Millis TRS::silentRunLimitMs() const {
    // One step of a run: its gate time, then the arm's travel to the next position at
    // 20 ms a position. An apparatus may be slower than that, so the bound is generous.
    constexpr Millis msPerPosition = 20;
    constexpr Millis fastGate = 20;
    constexpr Millis stepMargin = 3;
    constexpr Millis slack = 10000;
    Millis gate = fastGate;
    Millis travel = msPerPosition;
    if (runCommand == code::CountRun) {
        gate = Millis(settingsImage.dwell) * 100;
        travel = Millis(std::max<std::uint16_t>(settingsImage.angularStep, 1)) * msPerPosition;
    }
    return stepMargin * (gate + travel) + slack;
}

void TRS::runStarted(std::uint8_t command) {
    runActive = true;
    runCommand = command;
    lastRunReportAtMs = clock_.now();
    runTarget = command == code::AlignRun ? alignedStart : targetPosition;
    runMargin =
        command == code::CountRun ? std::max<std::int32_t>(settingsImage.angularStep, 1) : 1;
    runFirstReport.reset();
    reportsOffTheRun = 0;
}

void TRS::checkRunSilence() {
    // The watchdog rests while a run is active; a run that reports nothing for much
    // longer than a step should take is treated as a lost link.
    if (clock_.now() - lastRunReportAtMs > silentRunLimitMs())
        throw LinkLost{};
}

void TRS::dispatchByte() {
    const std::uint8_t replyCode = unit_.receiveBuffer[0];
    --pollCountdown;
    if (replyCode == reply::Position || replyCode == reply::Reading)
        lastRunReportAtMs = clock_.now();
    watchdog =
        counting(scanState) ? liveRecord->dwellTime / 10 + watchdogScanBase : watchdogPerByte;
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
        if (const auto* digits = readDigits(6))
            storeReading(decodeRate(digits));
        break;
    case reply::DisplayRate:
        if (const auto* digits = readDigits(6);
            const auto rate = digits ? decodeDisplayRate(digits) : std::nullopt) {
            countRate = *rate;
            intensityText = formatFixed(countRate, 2, decimalSeparator) + " cps ";
            statusDirty = true;
        }
        break;
    case reply::ScalarResult:
        scalarResult(readDigits(6));
        break;
    case reply::TubeCurrent:
        if (const auto* digits = readDigits(2))
            tubeCurrentReply(decodeTubeCurrent(digits));
        statusDirty = true;
        break;
    case reply::StatusRefresh:
        statusDirty = true;
        break;
    case reply::Position:
        if (const auto* digits = readDigits(4))
            positionReply(decodePosition(digits));
        statusDirty = true;
        break;
    case reply::Discarded:
        readDigits(6);
        break;
    case reply::Image:
        imageReply(readPayload(imageSize));
        break;
    case reply::ApparatusStop:
        apparatusStopped();
        break;
    default:
        ++lineNoise; // not a reply: the next byte is taken as a new reply code
        break;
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
        voltageText = std::to_string(HighVoltage{settingsImage.hvSetting}.volts()) + " V ";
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
    if (const auto spec = commandSpec(command); spec && spec->acknowledged) {
        awaitingAck = true;
        ackAwaitedSinceMs = clock_.now();
    }
}

void TRS::carryOut(std::uint8_t command) {
    switch (command) {
    case code::AlignTarget:
        sendCommand(command, alignedStart - effectiveOffset());
        break;
    case code::AlignRun:
        sendCommand(command, 0);
        adjusting = true;
        runStarted(command);
        runStateProcedure(); // "Adjusting" until the run ends
        break;
    case code::ScalarCount:
        sendCommand(command, settingsImage.countTime);
        watchdog = settingsImage.countTime / 10 + watchdogScalarBase;
        break;
    case code::SetArmMin:
        sendCommand(command, params_.armMinParam);
        settingsImage.armMinStored = std::uint16_t(params_.armMinParam);
        break;
    case code::SetArmMax:
        sendCommand(command, params_.armMaxParam);
        settingsImage.armMaxStored = std::uint16_t(params_.armMaxParam);
        break;
    case code::DeclarePosition:
        sendCommand(command, params_.setPositionParam);
        break;
    case code::ScanGate:
        sendCommand(command, liveRecord->dwellTime * 10);
        break;
    case code::CountRun:
        sendCommand(command, settingsImage.angularStep);
        runStarted(command);
        clock_.sleepFor(countRunPauseMs);
        break;
    case code::MoveRun:
        sendCommand(command, 0);
        runStarted(command);
        break;
    case code::SetTarget:
        sendCommand(command, targetPosition - effectiveOffset());
        break;
    case code::SetOffset:
        sendCommand(command, params_.offsetParam);
        settingsImage.angleOffset = std::int16_t(params_.offsetParam);
        break;
    case code::SetHv:
        settingsImage.hvSetting = params_.hvParam;
        sendCommand(command, settingsImage.hvSetting);
        break;
    case code::FastGate:
        sendCommand(command, 0);
        watchdog = watchdogFastGate;
        break;
    case code::IdleGate:
        sendCommand(command, 0);
        watchdog = watchdogIdleGate;
        procs_.releaseMoveButton(*this);
        break;
    case code::StatusPoll:
        sendCommand(command, 0);
        lastIdlePollAtMs = clock_.now();
        break;
    case code::ReadImage:
        sendCommand(command, 0);
        imageAwaited_ = true;
        imageAskedAtMs_ = clock_.now();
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
