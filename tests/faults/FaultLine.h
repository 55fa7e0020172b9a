#pragma once

#include "core/Clock.h"
#include "device/SimBackend.h"
#include "link/LinkBackend.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace kavro::faults {

// One byte fault of a direction of the line: the byte with this index (counted from the
// first byte sent that way) and, for a burst, the ones after it.
struct ByteFault {
    enum class Kind { Drop, Duplicate, Corrupt, Insert };
    Kind kind = Kind::Drop;
    std::uint64_t atByte = 0;
    std::uint32_t length = 1;        // Drop: a burst of this many bytes (a receive overrun)
    std::uint8_t corruptMask = 1;    // Corrupt: XORed into the byte; never 0
    std::vector<std::uint8_t> noise; // Insert: put on the line before the byte
};

// A write of the thread that fails: the converter takes only part of it, or none before
// the write's time-out.
struct WriteFault {
    std::uint64_t atMessage = 0; // counted from the first message written
    bool timedOut = false;       // else short: half of it taken
};

// What goes wrong on the line between the simulated apparatus and the thread. Byte
// faults hit the byte with their index; timed ones start at a time of the clock.
struct LineFaults {
    std::vector<ByteFault> fromApparatus, toApparatus;
    std::vector<WriteFault> writes;

    Millis lateMs = 0; // every byte arrives this late

    // One byte held back, and every byte after it with it, for holdMs from holdFrom.
    Millis holdFrom = -1, holdMs = 0;
    // Bytes lost from silenceFrom for silenceMs (-1: for ever).
    Millis silenceFrom = -1, silenceMs = 0;
    // The converter pulled out at unplugFrom and plugged back unplugMs later, under a new
    // name when renamed (as a tty comes back as the next ttyUSBn).
    Millis unplugFrom = -1, unplugMs = 0;
    bool renamed = false;
};

// One reading (S) or scalar result (C) the apparatus sent: where its last W put the arm,
// and the value it sent (rate x 100).
struct SentReply {
    std::uint8_t code;
    std::int32_t position;
    std::uint32_t value;
    bool tainted; // a fault hit it, its position, or the bytes just before it
};

// The simulator's converter with faults between the apparatus and the thread. It keeps
// what the apparatus sent before any fault touched it, in which order the thread took it,
// and every message the thread wrote.
class FaultLine final : public LinkBackend {
public:
    FaultLine(Clock& clock, std::shared_ptr<Apparatus> apparatus);

    // The faults to come, counted from now: byte indices from the next byte the apparatus
    // sends, times from the clock's present.
    void arm(LineFaults faults);
    // Ends every fault still to come or in force: the line is clean from now on.
    void heal();
    bool everUnplugged() const { return unplugged_ || unplugSeen_; }
    bool silenceStruck() const { return silenceStruck_; }
    // A byte the thread wrote reached the apparatus changed, doubled or not at all.
    bool threadByteHit() const { return threadByteHit_; }
    // How long the silence was in force before heal() ended it.
    Millis silenceLastedMs() const { return silenceLastedMs_; }
    const std::vector<SentReply>& replies() const { return replies_; }
    // Indices into replies(), in the order the thread read the last byte of each.
    const std::vector<std::size_t>& delivered() const { return delivered_; }
    const std::vector<std::vector<std::uint8_t>>& writes() const { return writes_; }
    std::size_t opens() const { return opens_; }

    std::vector<LinkPort> list() override;
    LinkStatus open(const std::string& description, const LineConfig& line) override;
    LinkStatus configure(const LineConfig& line) override;
    LinkStatus close() override;
    bool isOpen() const override { return open_; }
    LinkStatus read(std::span<std::uint8_t> into, std::uint32_t& received) override;
    LinkStatus write(std::span<const std::uint8_t> bytes, std::uint32_t& written) override;
    LinkStatus waitForData(Millis ms, std::uint32_t& waiting) override;
    LinkStatus flush(LinkBuffers which) override;

private:
    struct Arriving {
        std::uint8_t byte;
        Millis at;
        std::int64_t completes = -1; // the reply this byte is the last of
    };
    // The converter's state at the clock: pulled out or plugged back.
    void followPlug();
    LinkStatus usable();
    // Takes what the apparatus has sent by now through the faults onto the line.
    void pull();
    void pass(std::uint8_t byte);
    // Follows the apparatus's clean stream; the reply the byte completes, or -1.
    std::int64_t watch(std::uint8_t byte, bool hit);
    bool ready() const { return !line_.empty() && line_.front().at <= clock_.now(); }
    // Sleeps towards the next byte on the line or from the apparatus, at most to deadline.
    void waitUntilReadyOr(Millis deadline);
    bool silenced(Millis t) const;

    Clock& clock_;
    SimBackend sim_;
    LineFaults faults_;
    std::deque<Arriving> line_;
    std::uint64_t sentCount_ = 0, writtenCount_ = 0;
    std::size_t renames_ = 0;
    bool open_ = false;
    bool portDead_ = false; // the port outlived its converter: fails until closed
    bool unplugged_ = false, unplugSeen_ = false;
    bool silenceStruck_ = false;
    Millis silenceLastedMs_ = 0;
    bool threadByteHit_ = false;
    std::size_t opens_ = 0;
    Millis readTimeout_ = 0, writeTimeout_ = 0;
    std::vector<std::vector<std::uint8_t>> writes_;

    // The apparatus's clean stream, taken apart into replies.
    std::vector<SentReply> replies_;
    std::vector<std::size_t> delivered_;
    std::uint8_t frameCode_ = 0;
    std::vector<std::uint8_t> frame_;
    std::size_t frameLength_ = 0;
    bool frameHit_ = false;
    std::int32_t position_ = -1;
    bool positionTainted_ = false;
    std::uint64_t lastHitAt_ = 0;
    bool anyHit_ = false;
};

} // namespace kavro::faults
