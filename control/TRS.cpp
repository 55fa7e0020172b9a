#include "control/TRS.h"

#include "control/WindowProcs.h"
#include "core/NumberText.h"
#include "scan/PlotGeometry.h"

namespace kavro {

TRS::TRS(Clock& clock, D2XXUnit& unit, std::string settingsPath, std::string safetyPath,
         WindowProcs& procs)
    : clock_(clock), unit_(unit), settingsPath_(std::move(settingsPath)),
      safetyPath_(std::move(safetyPath)), procs_(procs) {
    settingsImage.dwell = 10;
    settingsImage.angularStep = 1;
    settingsImage.roiCount = 0;
    settingsImage.hvSetting = 95;
    settingsImage.angleOffset = 0;
    liveRecord = std::make_unique<trecdata>(1, 200, 2600, 10, 10);
    liveRecord->offsetEnabled = false;
}

TRS::~TRS() {
    terminate();
    join();
    if (linkOpen)
        unit_.closeDevice();
}

void TRS::start() {
    thread_ = std::thread([this] {
        beginRun();
        while (!terminated)
            runPass();
        endOfThread();
    });
}

void TRS::join() {
    if (thread_.joinable())
        thread_.join();
}

void TRS::beginRun() {
    intensityText = "Disconected ";
    armText.clear();
    currentText.clear();
    voltageText.clear();
    remainingText.clear();
    coarseCalibrating = rescanAfterCalibration = closing = false;
    online = false;
    atLimit = false;
    statusDirty = true;
    awaitingHello = false;
    commandQueue.clear();
    statusRefresh();
    connected = false;
    procs_.refreshEnablement(*this);
    publishView();
}

void TRS::runPass() {
    try {
        if (!linkOpen)
            connectingPass();
        else if (awaitingHello)
            helloPass();
        else
            workingPass();
    } catch (const LinkLost&) {
        disconnect();
    }
    publishView();
}

void TRS::publishView() {
    ThreadView v;
    v.running = liveRecord != nullptr;
    v.connected = connected;
    v.online = online;
    v.scanState = scanState;
    v.runActive = runActive;
    v.coarseCalibrating = coarseCalibrating;
    v.hvOn = hvOn;
    v.apparatusStops = apparatusStops;
    v.tubeCurrentMicroamperes = tubeCurrent;
    v.armMin = armMin;
    v.armMax = armMax;
    v.armPosition = armPosition;
    v.effectiveOffset = effectiveOffset();
    v.lowerLimitPosition = lowerLimitPosition();
    v.upperLimitPosition = upperLimitPosition();
    v.armMinStored = settingsImage.armMinStored;
    v.armMaxStored = settingsImage.armMaxStored;
    v.hvLimit = {settingsImage.hvLimit};
    v.hvLimitOn = settingsImage.hvLimitOn != 0;
    v.autoCoarse = settingsImage.autoCoarse != 0;
    std::lock_guard guard(viewMutex_);
    view_ = v;
}

ThreadView TRS::view() const {
    std::lock_guard guard(viewMutex_);
    return view_;
}

bool TRS::workPending() const {
    RequestSet pending = requests;
    pending.remove(code::StatusPoll);
    const bool awaitingCommand = awaitingAck && lastCommand != code::StatusPoll;
    return awaitingCommand || imageAwaited_ || !commandQueue.empty() || !pending.empty() ||
           !windowRequestsEmpty() || settingsLoaded;
}

void TRS::postRequest(int bit) {
    std::lock_guard guard(requestMutex_);
    windowRequests.add(bit);
}

bool TRS::requestPending(int bit) const {
    std::lock_guard guard(requestMutex_);
    return windowRequests.contains(bit);
}

bool TRS::requestTaken(int bit) const {
    return requests.contains(bit);
}

bool TRS::windowRequestsEmpty() const {
    std::lock_guard guard(requestMutex_);
    return windowRequests.empty();
}

void TRS::mergeWindowRequests() {
    std::lock_guard guard(requestMutex_);
    requests.merge(windowRequests);
    windowRequests.clear();
}

std::int32_t TRS::effectiveOffset() const {
    return settingsImage.offsetEnabled ? settingsImage.angleOffset : 0;
}

void TRS::statusRefresh() {
    if (statusDirty)
        procs_.refreshStatus(*this);
    statusDirty = false;
}

PositionSpan TRS::takeCountedSpan() {
    const PositionSpan span{firstCountedPos, lastCountedPos};
    firstCountedPos = -1;
    return span;
}

bool TRS::raiseAutoScale() {
    if (firstCountedPos == -1)
        return false;
    auto guard = liveRecord->lock();
    trecdata& live = *liveRecord;
    if (live.rangeChoice != 0)
        return false;
    const auto view = live.roiBounds(live.currentRoi).value_or(PositionSpan{});
    const std::int32_t origin = live.viewOrigin();
    double highest = -1;
    for (std::int32_t p = firstCountedPos; p <= lastCountedPos; ++p) {
        const std::int32_t position = p + origin - effectiveOffset();
        if (position >= view.start && position <= view.end)
            highest = std::max(highest, live.rawRate(live.sampleIndex(position)));
    }
    if (highest < 0)
        return false;
    const int j = fullScaleIndexFor(highest);
    if (live.scaleIndex >= j)
        return false;
    live.scaleIndex = std::uint8_t(j);
    return true;
}

bool TRS::liveModified() const {
    if (!liveRecord)
        return false;
    auto guard = liveRecord->lock();
    return liveRecord->modified;
}

Enablement TRS::enablement(bool liveSelected) const {
    return enablementFor(connected, liveModified(), liveSelected);
}

ControlStates TRS::controlStates(bool ssleftHeld, bool ssrightHeld) const {
    ScanStateInputs in;
    in.scanState = scanState;
    in.adjusting = adjusting;
    in.coarseCalibrating = coarseCalibrating;
    in.online = online;
    in.liveModified = liveModified();
    in.ssleftHeld = ssleftHeld;
    in.ssrightHeld = ssrightHeld;
    in.decimalSeparator = decimalSeparator;
    if (liveRecord) {
        auto guard = liveRecord->lock();
        in.regionText = liveRecord->roiText(scanRoi, decimalSeparator).value_or("");
    }
    in.regionStart = regionOrSpan(scanRoi).start;
    return controlStatesFor(in);
}

} // namespace kavro
