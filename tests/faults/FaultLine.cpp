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
        return LinkStatus::InvalidHandle;
    if (portDead_ || unplugged_)
        return LinkStatus::IoError;
    return LinkStatus::Ok;
}

std::vector<LinkPort> FaultLine::list() {
    followPlug();
    if (unplugged_)
        return {};
    std::vector<LinkPort> out = sim_.list();
    if (renames_ > 0)
        for (LinkPort& port : out)
            port.path += "-" + std::to_string(renames_);
    return out;
}

LinkStatus FaultLine::open(const std::string& description, const LineConfig& line) {
    followPlug();
    if (unplugged_)
        return LinkStatus::DeviceNotFound;
    const LinkStatus status = sim_.open(description, line);
    if (status == LinkStatus::Ok) {
        open_ = true;
        portDead_ = false;
        ++opens_;
        readTimeout_ = line.readTimeoutMs;
        writeTimeout_ = line.writeTimeoutMs;
    }
    return status;
}

LinkStatus FaultLine::close() {
    if (!open_)
        return LinkStatus::InvalidHandle;
    open_ = false;
    portDead_ = false;
    line_.clear();
    if (sim_.isOpen())
        sim_.close();
    return LinkStatus::Ok;
}

LinkStatus FaultLine::configure(const LineConfig& line) {
    const LinkStatus status = usable();
    if (status != LinkStatus::Ok)
        return status;
    readTimeout_ = line.readTimeoutMs;
    writeTimeout_ = line.writeTimeoutMs;
    return sim_.configure(line);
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
    if (sim_.waitForData(0, waiting) != LinkStatus::Ok || waiting == 0)
        return;
    std::vector<std::uint8_t> bytes(waiting);
    std::uint32_t got = 0;
    sim_.read(bytes, got);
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
        std::uint32_t sent = 0;
        if (sim_.isOpen() && sim_.waitForData(until - now, sent) == LinkStatus::Ok && sent > 0)
            continue; // the apparatus sent something: onto the line with it
        if (clock_.now() < until)
            clock_.sleepFor(until - clock_.now());
    }
}

LinkStatus FaultLine::read(std::span<std::uint8_t> into, std::uint32_t& received) {
    received = 0;
    if (const LinkStatus status = usable(); status != LinkStatus::Ok)
        return status;
    const Millis deadline = clock_.now() + readTimeout_;
    while (received < into.size()) {
        waitUntilReadyOr(deadline);
        if (const LinkStatus status = usable(); status != LinkStatus::Ok)
            return status;
        while (received < into.size() && ready()) {
            into[received++] = line_.front().byte;
            if (line_.front().completes >= 0)
                delivered_.push_back(std::size_t(line_.front().completes));
            line_.pop_front();
        }
        if (received < into.size() && clock_.now() >= deadline)
            break;
    }
    return LinkStatus::Ok;
}

LinkStatus FaultLine::write(std::span<const std::uint8_t> bytes, std::uint32_t& written) {
    written = 0;
    if (const LinkStatus status = usable(); status != LinkStatus::Ok)
        return status;
    const std::size_t message = writes_.size();
    writes_.emplace_back(bytes.begin(), bytes.end());
    auto taken = std::uint32_t(bytes.size());
    for (const WriteFault& f : faults_.writes)
        if (f.atMessage == message) {
            taken = f.timedOut ? 0 : taken / 2;
            if (f.timedOut)
                clock_.sleepFor(writeTimeout_);
        }
    std::vector<std::uint8_t> onLine;
    for (std::uint32_t i = 0; i < taken; ++i) {
        bool hit = false;
        const auto sent = throughFaults(faults_.toApparatus, writtenCount_++, bytes[i], hit);
        threadByteHit_ = threadByteHit_ || hit;
        onLine.insert(onLine.end(), sent.begin(), sent.end());
    }
    std::uint32_t passed = 0;
    const LinkStatus status = onLine.empty() ? LinkStatus::Ok : sim_.write(onLine, passed);
    written = taken;
    return status;
}

LinkStatus FaultLine::waitForData(Millis ms, std::uint32_t& waiting) {
    waiting = 0;
    if (const LinkStatus status = usable(); status != LinkStatus::Ok) {
        clock_.sleepFor(ms);
        return status;
    }
    waitUntilReadyOr(clock_.now() + ms);
    if (const LinkStatus status = usable(); status != LinkStatus::Ok)
        return status;
    const Millis now = clock_.now();
    for (const Arriving& a : line_) {
        if (a.at > now)
            break;
        ++waiting;
    }
    return LinkStatus::Ok;
}

LinkStatus FaultLine::flush(LinkBuffers which) {
    if (const LinkStatus status = usable(); status != LinkStatus::Ok)
        return status;
    if (flushes(which, LinkBuffers::Input)) {
        pull();
        while (ready())
            line_.pop_front();
    }
    return sim_.flush(which);
}

} // namespace kavro::faults
