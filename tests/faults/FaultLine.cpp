#include "FaultLine.h"

#include "link/Protocol.h"

#include <algorithm>

namespace kavro::faults {

namespace {
// A byte lost or changed can make the thread read the next replies out of step with their
// codes, so the replies that start this soon after it are not trusted either: the longest
// reply (the image, 65 bytes) fits.
constexpr std::uint64_t outOfStepReach = 70;

// What the line makes of the byte with this index: nothing, the byte changed or doubled,
// or noise before it. hit when a fault touched it.
std::vector<std::uint8_t> throughFaults(const std::vector<ByteFault>& faults, std::uint64_t index,
                                        std::uint8_t byte, bool& hit) {
    std::vector<std::uint8_t> out{byte};
    hit = false;
    for (const ByteFault& f : faults) {
        if (index < f.atByte ||
            index >= f.atByte + (f.kind == ByteFault::Kind::Drop ? f.length : 1))
            continue;
        hit = true;
        switch (f.kind) {
        case ByteFault::Kind::Drop:
            out.clear();
            break;
        case ByteFault::Kind::Duplicate:
            if (!out.empty())
                out.push_back(out.back());
            break;
        case ByteFault::Kind::Corrupt:
            for (std::uint8_t& b : out)
                b ^= f.corruptMask;
            break;
        case ByteFault::Kind::Insert:
            out.insert(out.begin(), f.noise.begin(), f.noise.end());
            break;
        }
    }
    return out;
}
} // namespace

FaultLine::FaultLine(Clock& clock, std::shared_ptr<Apparatus> apparatus)
    : clock_(clock), sim_(clock, std::move(apparatus)) {}

void FaultLine::arm(LineFaults faults) {
    const Millis now = clock_.now();
    for (ByteFault& f : faults.fromApparatus)
        f.atByte += sentCount_;
    for (ByteFault& f : faults.toApparatus)
        f.atByte += writtenCount_;
    for (WriteFault& f : faults.writes)
        f.atMessage += writes_.size();
    for (Millis* from : {&faults.holdFrom, &faults.silenceFrom, &faults.unplugFrom})
        if (*from >= 0)
            *from += now;
    faults_ = faults;
}

void FaultLine::heal() {
    if (faults_.silenceFrom >= 0)
        silenceLastedMs_ = std::max<Millis>(clock_.now() - faults_.silenceFrom, 0);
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
        renames_ += faults_.renamed;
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
    const LinkStatus status = sim_.listDevices(out);
    if (renames_ > 0)
        for (LinkDevice& device : out)
            device.path += "-" + std::to_string(renames_);
    return status;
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
    writeTimeout_ = writeMs;
    return sim_.setTimeouts(readMs, writeMs);
}

std::int64_t FaultLine::watch(std::uint8_t byte, bool hit) {
    const std::uint64_t index = sentCount_++;
    if (hit) {
        anyHit_ = true;
        lastHitAt_ = index;
    }
    if (frameLength_ == 0 && frame_.empty() && frameCode_ == 0) {
        const auto spec = replySpec(byte);
        if (!spec)
            return -1; // no reply: the thread drops it too
        frameCode_ = byte;
        frameLength_ = spec->payloadLength;
        frameHit_ = anyHit_ && index - lastHitAt_ <= outOfStepReach;
    } else {
        frame_.push_back(byte);
        frameHit_ = frameHit_ || hit;
    }
    if (frame_.size() < frameLength_)
        return -1;
    std::int64_t completed = -1;
    if (frameCode_ == reply::Position) {
        position_ = decodePosition(frame_.data());
        positionTainted_ = frameHit_;
    } else if (frameCode_ == reply::Reading || frameCode_ == reply::ScalarResult) {
        completed = std::int64_t(replies_.size());
        replies_.push_back({frameCode_, position_, std::uint32_t(hexNumber(frame_.data(), 6)),
                            frameHit_ || (frameCode_ == reply::Reading && positionTainted_)});
    }
    frameCode_ = 0;
    frameLength_ = 0;
    frame_.clear();
    return completed;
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
    bool hit = false;
    const auto onLine = throughFaults(faults_.fromApparatus, index, byte, hit);
    const std::int64_t completes = watch(byte, hit);
    for (std::size_t i = 0; i < onLine.size(); ++i)
        line_.push_back({onLine[i], at, i + 1 == onLine.size() ? completes : -1});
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
            if (line_.front().completes >= 0)
                delivered_.push_back(std::size_t(line_.front().completes));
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
    const std::size_t message = writes_.size();
    writes_.emplace_back(buffer, buffer + count);
    std::uint32_t taken = count;
    for (const WriteFault& f : faults_.writes)
        if (f.atMessage == message) {
            taken = f.timedOut ? 0 : count / 2;
            if (f.timedOut)
                clock_.sleepFor(writeTimeout_);
        }
    std::vector<std::uint8_t> onLine;
    for (std::uint32_t i = 0; i < taken; ++i) {
        bool hit = false;
        const auto bytes = throughFaults(faults_.toApparatus, writtenCount_++, buffer[i], hit);
        threadByteHit_ = threadByteHit_ || hit;
        onLine.insert(onLine.end(), bytes.begin(), bytes.end());
    }
    std::uint32_t passed = 0;
    const LinkStatus status =
        onLine.empty() ? FT_OK : sim_.write(onLine.data(), std::uint32_t(onLine.size()), passed);
    written = taken;
    return status;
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
