#include "FaultLine.h"

#include "link/Protocol.h"

#include <algorithm>

namespace kavro::faults {

namespace {
// A byte lost or changed can make the thread read the next replies out of step with their
// codes, so the replies that start this soon after it are not trusted either: the longest
// reply (the image, 65 bytes) fits.
constexpr std::uint64_t outOfStepReach = 70;
} // namespace

FaultLine::FaultLine(Clock& clock, std::shared_ptr<Apparatus> apparatus)
    : clock_(clock), sim_(clock, std::move(apparatus)) {}

void FaultLine::arm(LineFaults faults) {
    const Millis now = clock_.now();
    faults.atByte += sentCount_;
    for (Millis* from : {&faults.holdFrom, &faults.silenceFrom, &faults.unplugFrom})
        if (*from >= 0)
            *from += now;
    faults_ = faults;
}

void FaultLine::heal() {
    faults_ = {};
    followPlug();
}

bool FaultLine::silenced(Millis t) const {
    if (faults_.silenceFrom < 0 || t < faults_.silenceFrom)
        return false;
    return faults_.silenceMs < 0 || t < faults_.silenceFrom + faults_.silenceMs;
}

void FaultLine::followPlug() {
    const Millis now = clock_.now();
    const bool out = faults_.unplugFrom >= 0 && now >= faults_.unplugFrom &&
                     now < faults_.unplugFrom + faults_.unplugMs;
    if (out && !unplugged_) {
        unplugSeen_ = true;
        line_.clear();
        if (open_)
            portDead_ = true;
        if (sim_.isOpen())
            sim_.close();
    }
    unplugged_ = out;
}

LinkStatus FaultLine::usable() {
    followPlug();
    if (!open_)
        return FT_INVALID_HANDLE;
    if (portDead_ || unplugged_)
        return FT_IO_ERROR;
    return FT_OK;
}

LinkStatus FaultLine::listDevices(std::vector<LinkDevice>& out) {
    followPlug();
    if (unplugged_) {
        out.clear();
        return FT_OK;
    }
    return sim_.listDevices(out);
}

LinkStatus FaultLine::openByDescription(const std::string& description) {
    followPlug();
    if (unplugged_)
        return FT_DEVICE_NOT_FOUND;
    const LinkStatus status = sim_.openByDescription(description);
    if (status == FT_OK) {
        open_ = true;
        portDead_ = false;
        ++opens_;
    }
    return status;
}

LinkStatus FaultLine::close() {
    if (!open_)
        return FT_INVALID_HANDLE;
    open_ = false;
    portDead_ = false;
    line_.clear();
    if (sim_.isOpen())
        sim_.close();
    return FT_OK;
}

LinkStatus FaultLine::reset() {
    const LinkStatus status = usable();
    return status == FT_OK ? sim_.reset() : status;
}

LinkStatus FaultLine::setBaudRate(std::uint32_t baud) {
    const LinkStatus status = usable();
    return status == FT_OK ? sim_.setBaudRate(baud) : status;
}

LinkStatus FaultLine::setDataCharacteristics(std::uint8_t w, std::uint8_t s, std::uint8_t p) {
    const LinkStatus status = usable();
    return status == FT_OK ? sim_.setDataCharacteristics(w, s, p) : status;
}

LinkStatus FaultLine::setFlowControl(std::uint16_t f, std::uint8_t on, std::uint8_t off) {
    const LinkStatus status = usable();
    return status == FT_OK ? sim_.setFlowControl(f, on, off) : status;
}

LinkStatus FaultLine::setTimeouts(std::uint32_t readMs, std::uint32_t writeMs) {
    const LinkStatus status = usable();
    if (status != FT_OK)
        return status;
    readTimeout_ = readMs;
    return sim_.setTimeouts(readMs, writeMs);
}

void FaultLine::watch(std::uint8_t byte, bool hit) {
    const std::uint64_t index = sentCount_++;
    if (hit) {
        anyHit_ = true;
        lastHitAt_ = index;
    }
    if (frameLength_ == 0 && frame_.empty() && frameCode_ == 0) {
        const auto spec = replySpec(byte);
        if (!spec)
            return; // no reply: the thread drops it too
        frameCode_ = byte;
        frameLength_ = spec->payloadLength;
        frameHit_ = anyHit_ && index - lastHitAt_ <= outOfStepReach;
    } else {
        frame_.push_back(byte);
        frameHit_ = frameHit_ || hit;
    }
    if (frame_.size() < frameLength_)
        return;
    if (frameCode_ == reply::Position) {
        position_ = decodePosition(frame_.data());
        positionTainted_ = frameHit_;
    } else if (frameCode_ == reply::Reading) {
        readings_.push_back(
            {position_, std::uint32_t(hexNumber(frame_.data(), 6)), frameHit_ || positionTainted_});
    }
    frameCode_ = 0;
    frameLength_ = 0;
    frame_.clear();
}

void FaultLine::pass(std::uint8_t byte) {
    const Millis now = clock_.now();
    const std::uint64_t index = sentCount_;
    if (silenced(now)) {
        silenceStruck_ = true;
        watch(byte, true);
        return;
    }
    Millis at = now + faults_.lateMs;
    if (faults_.holdFrom >= 0 && now >= faults_.holdFrom && now < faults_.holdFrom + faults_.holdMs)
        at = std::max(at, faults_.holdFrom + faults_.holdMs);
    using F = LineFaults::ByteFault;
    const bool hit = faults_.byteFault != F::None && index == faults_.atByte;
    watch(byte, hit);
    if (hit && faults_.byteFault == F::Drop)
        return;
    if (hit && faults_.byteFault == F::Corrupt)
        byte ^= faults_.corruptMask;
    line_.push_back({byte, at});
    if (hit && faults_.byteFault == F::Duplicate)
        line_.push_back({byte, at});
}

void FaultLine::pull() {
    if (!sim_.isOpen())
        return;
    std::uint32_t waiting = 0;
    if (sim_.queueStatus(waiting) != FT_OK || waiting == 0)
        return;
    std::vector<std::uint8_t> bytes(waiting);
    std::uint32_t got = 0;
    sim_.read(bytes.data(), waiting, got);
    for (std::uint32_t i = 0; i < got; ++i)
        pass(bytes[i]);
}

void FaultLine::waitUntilReadyOr(Millis deadline) {
    for (;;) {
        followPlug();
        pull();
        const Millis now = clock_.now();
        if (ready() || now >= deadline || portDead_ || !open_)
            return;
        Millis until = deadline;
        if (!line_.empty())
            until = std::min(until, line_.front().at);
        // The plug's next change is an event of its own.
        for (const Millis edge : {faults_.unplugFrom, faults_.unplugFrom + faults_.unplugMs})
            if (faults_.unplugFrom >= 0 && edge > now)
                until = std::min(until, edge);
        if (sim_.isOpen() && sim_.waitForData(until - now))
            continue; // the apparatus sent something: onto the line with it
        if (clock_.now() < until)
            clock_.sleepFor(until - clock_.now());
    }
}

LinkStatus FaultLine::read(std::uint8_t* buffer, std::uint32_t count, std::uint32_t& received) {
    received = 0;
    if (const LinkStatus status = usable(); status != FT_OK)
        return status;
    const Millis deadline = clock_.now() + readTimeout_;
    while (received < count) {
        waitUntilReadyOr(deadline);
        if (const LinkStatus status = usable(); status != FT_OK)
            return status;
        while (received < count && ready()) {
            buffer[received++] = line_.front().byte;
            line_.pop_front();
        }
        if (received < count && clock_.now() >= deadline)
            break;
    }
    return FT_OK;
}

LinkStatus FaultLine::write(const std::uint8_t* buffer, std::uint32_t count,
                            std::uint32_t& written) {
    written = 0;
    if (const LinkStatus status = usable(); status != FT_OK)
        return status;
    writes_.emplace_back(buffer, buffer + count);
    return sim_.write(buffer, count, written);
}

LinkStatus FaultLine::queueStatus(std::uint32_t& bytesWaiting) {
    bytesWaiting = 0;
    if (const LinkStatus status = usable(); status != FT_OK)
        return status;
    pull();
    const Millis now = clock_.now();
    for (const Arriving& a : line_) {
        if (a.at > now)
            break;
        ++bytesWaiting;
    }
    return FT_OK;
}

LinkStatus FaultLine::purge(std::uint32_t mask) {
    if (const LinkStatus status = usable(); status != FT_OK)
        return status;
    if (mask & PURGE_RX) {
        pull();
        while (ready())
            line_.pop_front();
    }
    return sim_.purge(mask);
}

bool FaultLine::waitForData(Millis ms) {
    if (usable() != FT_OK) {
        clock_.sleepFor(ms);
        return false;
    }
    waitUntilReadyOr(clock_.now() + ms);
    return usable() == FT_OK && ready();
}

} // namespace kavro::faults
