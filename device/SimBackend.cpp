#include "device/SimBackend.h"

#include <algorithm>

namespace kavro {

SimBackend::SimBackend(Clock& clock, std::shared_ptr<Apparatus> apparatus)
    : clock_(clock), apparatus_(std::move(apparatus)) {}

LinkStatus SimBackend::listDevices(std::vector<LinkDevice>& out) {
    out.clear();
    if (attached_)
        out.push_back({description, serialNumber, "sim", 0});
    return FT_OK;
}

LinkStatus SimBackend::openByDescription(const std::string& wanted) {
    if (!attached_ || wanted != description)
        return FT_DEVICE_NOT_FOUND;
    if (open_)
        return FT_DEVICE_NOT_OPENED;
    open_ = true;
    apparatus_->hostConnected(clock_.now());
    return FT_OK;
}

LinkStatus SimBackend::close() {
    if (!open_)
        return FT_INVALID_HANDLE;
    open_ = false;
    apparatus_->hostDisconnected(clock_.now());
    return FT_OK;
}

LinkStatus SimBackend::usable() const {
    if (!open_)
        return FT_INVALID_HANDLE;
    if (!attached_ || apparatus_->linkDropped())
        return FT_IO_ERROR;
    return FT_OK;
}

LinkStatus SimBackend::reset() {
    return usable();
}

LinkStatus SimBackend::setBaudRate(std::uint32_t) {
    return usable();
}

LinkStatus SimBackend::setDataCharacteristics(std::uint8_t, std::uint8_t, std::uint8_t) {
    return usable();
}

LinkStatus SimBackend::setFlowControl(std::uint16_t, std::uint8_t, std::uint8_t) {
    return usable();
}

LinkStatus SimBackend::setTimeouts(std::uint32_t readMs, std::uint32_t) {
    if (LinkStatus status = usable(); status != FT_OK)
        return status;
    readTimeout_ = readMs;
    return FT_OK;
}

void SimBackend::waitUntilOutputOr(Millis deadline) {
    for (;;) {
        Millis now = clock_.now();
        apparatus_->advanceTo(now);
        if (apparatus_->pendingOutput() > 0 || apparatus_->linkDropped() || now >= deadline)
            return;
        std::optional<Millis> next = apparatus_->nextOutputAt();
        // A byte due now but not yet out would spin the loop; one millisecond settles it.
        Millis until = next ? std::clamp(*next, now + 1, deadline) : deadline;
        clock_.sleepFor(until - now);
    }
}

LinkStatus SimBackend::read(std::uint8_t* buffer, std::uint32_t count, std::uint32_t& received) {
    received = 0;
    if (LinkStatus status = usable(); status != FT_OK)
        return status;
    Millis deadline = clock_.now() + readTimeout_;
    while (received < count) {
        waitUntilOutputOr(deadline);
        if (apparatus_->linkDropped())
            return FT_IO_ERROR;
        std::size_t got = apparatus_->takeOutput(buffer + received, count - received);
        received += static_cast<std::uint32_t>(got);
        if (got == 0 && clock_.now() >= deadline)
            break;
    }
    return FT_OK;
}

LinkStatus SimBackend::write(const std::uint8_t* buffer, std::uint32_t count,
                             std::uint32_t& written) {
    written = 0;
    if (LinkStatus status = usable(); status != FT_OK)
        return status;
    apparatus_->receive(buffer, count, clock_.now());
    written = count;
    return FT_OK;
}

LinkStatus SimBackend::queueStatus(std::uint32_t& bytesWaiting) {
    bytesWaiting = 0;
    if (LinkStatus status = usable(); status != FT_OK)
        return status;
    apparatus_->advanceTo(clock_.now());
    if (apparatus_->linkDropped())
        return FT_IO_ERROR;
    bytesWaiting = static_cast<std::uint32_t>(apparatus_->pendingOutput());
    return FT_OK;
}

LinkStatus SimBackend::purge(std::uint32_t mask) {
    if (LinkStatus status = usable(); status != FT_OK)
        return status;
    if (mask & PURGE_RX) {
        apparatus_->advanceTo(clock_.now());
        std::uint8_t discard[256];
        while (apparatus_->takeOutput(discard, sizeof discard) > 0) {
        }
    }
    return FT_OK;
}

bool SimBackend::waitForData(Millis ms) {
    // Closed, it waits its time as the other backends do, so a caller's loop moves on.
    if (!open_) {
        clock_.sleepFor(ms);
        return false;
    }
    if (usable() != FT_OK)
        return false;
    waitUntilOutputOr(clock_.now() + ms);
    return !apparatus_->linkDropped() && apparatus_->pendingOutput() > 0;
}

void SimBackend::benchChosen(const BenchSettings& bench) {
    apparatus_->setRadiator(bench.radiator);
    apparatus_->setFilter(bench.filter);
    apparatus_->setDetectorPos(bench.detectorPos);
    apparatus_->setFilterThickness(bench.filterThicknessMm);
}

} // namespace kavro
