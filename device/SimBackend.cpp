#include "device/SimBackend.h"

#include <algorithm>

namespace kavro {

SimBackend::SimBackend(Clock& clock, std::shared_ptr<Apparatus> apparatus)
    : clock_(clock), apparatus_(std::move(apparatus)) {}

std::vector<LinkPort> SimBackend::list() {
    if (!attached_)
        return {};
    return {{apparatusDescription, serialNumber, "sim", 0}};
}

LinkStatus SimBackend::open(const std::string& wanted, const LineConfig& line) {
    if (!attached_ || wanted != apparatusDescription)
        return LinkStatus::DeviceNotFound;
    if (open_)
        return LinkStatus::DeviceNotOpened;
    open_ = true;
    readTimeout_ = line.readTimeoutMs;
    apparatus_->hostConnected(clock_.now());
    return LinkStatus::Ok;
}

LinkStatus SimBackend::close() {
    if (!open_)
        return LinkStatus::InvalidHandle;
    open_ = false;
    apparatus_->hostDisconnected(clock_.now());
    return LinkStatus::Ok;
}

LinkStatus SimBackend::usable() const {
    if (!open_)
        return LinkStatus::InvalidHandle;
    if (!attached_ || apparatus_->linkDropped())
        return LinkStatus::IoError;
    return LinkStatus::Ok;
}

LinkStatus SimBackend::configure(const LineConfig& line) {
    if (LinkStatus status = usable(); status != LinkStatus::Ok)
        return status;
    readTimeout_ = line.readTimeoutMs;
    return LinkStatus::Ok;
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

LinkStatus SimBackend::read(std::span<std::uint8_t> into, std::uint32_t& received) {
    received = 0;
    if (LinkStatus status = usable(); status != LinkStatus::Ok)
        return status;
    Millis deadline = clock_.now() + readTimeout_;
    while (received < into.size()) {
        waitUntilOutputOr(deadline);
        if (apparatus_->linkDropped())
            return LinkStatus::IoError;
        std::size_t got = apparatus_->takeOutput(into.data() + received, into.size() - received);
        received += static_cast<std::uint32_t>(got);
        if (got == 0 && clock_.now() >= deadline)
            break;
    }
    return LinkStatus::Ok;
}

LinkStatus SimBackend::write(std::span<const std::uint8_t> bytes, std::uint32_t& written) {
    written = 0;
    if (LinkStatus status = usable(); status != LinkStatus::Ok)
        return status;
    apparatus_->receive(bytes.data(), bytes.size(), clock_.now());
    written = static_cast<std::uint32_t>(bytes.size());
    return LinkStatus::Ok;
}

LinkStatus SimBackend::waitForData(Millis ms, std::uint32_t& waiting) {
    waiting = 0;
    // Closed, it waits its time as the other backends do, so a caller's loop moves on.
    if (!open_) {
        clock_.sleepFor(ms);
        return LinkStatus::InvalidHandle;
    }
    if (LinkStatus status = usable(); status != LinkStatus::Ok)
        return status;
    waitUntilOutputOr(clock_.now() + ms);
    if (apparatus_->linkDropped())
        return LinkStatus::IoError;
    waiting = static_cast<std::uint32_t>(apparatus_->pendingOutput());
    return LinkStatus::Ok;
}

LinkStatus SimBackend::flush(LinkBuffers which) {
    if (LinkStatus status = usable(); status != LinkStatus::Ok)
        return status;
    if (flushes(which, LinkBuffers::Input)) {
        apparatus_->advanceTo(clock_.now());
        std::uint8_t discard[256];
        while (apparatus_->takeOutput(discard, sizeof discard) > 0) {
        }
    }
    return LinkStatus::Ok;
}

void SimBackend::benchChosen(const BenchSettings& bench) {
    apparatus_->setRadiator(bench.radiator);
    apparatus_->setFilter(bench.filter);
    apparatus_->setDetectorPos(bench.detectorPos);
    apparatus_->setFilterThickness(bench.filterThicknessMm);
}

} // namespace kavro
