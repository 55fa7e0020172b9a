#pragma once

#include "link/LinkBackend.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <utility>

namespace kavro::bench {

// A converter seen from the program's side with a stopwatch: it notes when each received
// byte arrives (first seen waiting) and, for each command written after bytes were read,
// adds the time from the arrival of the last byte read to the write. That sum is the
// program's own time in the exchange; the rest of a scan's wall time is the apparatus's.
class TimedLine final : public LinkBackend {
public:
    using Steady = std::chrono::steady_clock;

    explicit TimedLine(std::unique_ptr<LinkBackend> inner) : inner_(std::move(inner)) {}

    // Starts a measurement: nothing is owed from bytes read before it.
    void restart() {
        programTime_ = {};
        reactions_ = 0;
        lastReadArrival_.reset();
    }
    Steady::duration programTime() const { return programTime_; }
    std::int64_t reactions() const { return reactions_; }

    std::vector<LinkPort> list() override { return inner_->list(); }
    LinkStatus open(const std::string& d, const LineConfig& line) override {
        forget();
        return inner_->open(d, line);
    }
    LinkStatus configure(const LineConfig& line) override { return inner_->configure(line); }
    LinkStatus close() override {
        forget();
        return inner_->close();
    }
    bool isOpen() const override { return inner_->isOpen(); }

    LinkStatus read(std::span<std::uint8_t> into, std::uint32_t& received) override {
        const LinkStatus status = inner_->read(into, received);
        take(received);
        return status;
    }
    LinkStatus write(std::span<const std::uint8_t> bytes, std::uint32_t& written) override {
        const auto now = Steady::now();
        if (lastReadArrival_) {
            programTime_ += now - *lastReadArrival_;
            ++reactions_;
            lastReadArrival_.reset();
        }
        return inner_->write(bytes, written);
    }
    LinkStatus waitForData(Millis ms, std::uint32_t& waiting) override {
        const LinkStatus status = inner_->waitForData(ms, waiting);
        if (status == LinkStatus::Ok)
            noteWaiting(waiting, Steady::now());
        return status;
    }
    LinkStatus flush(LinkBuffers which) override {
        if (flushes(which, LinkBuffers::Input))
            forget();
        return inner_->flush(which);
    }

private:
    // Bytes waiting now beyond those already seen arrived now.
    void noteWaiting(std::uint32_t waiting, Steady::time_point now) {
        if (waiting > seen_) {
            arrivals_.push_back({waiting - seen_, now});
            seen_ = waiting;
        }
    }
    // The oldest `count` bytes were read; bytes never seen waiting arrived just now.
    void take(std::uint32_t count) {
        while (count > 0) {
            if (arrivals_.empty()) {
                lastReadArrival_ = Steady::now();
                break;
            }
            auto& [bytes, at] = arrivals_.front();
            const std::uint32_t n = std::min(bytes, count);
            bytes -= n;
            seen_ -= n;
            count -= n;
            lastReadArrival_ = at;
            if (bytes == 0)
                arrivals_.pop_front();
        }
    }
    void forget() {
        arrivals_.clear();
        seen_ = 0;
        lastReadArrival_.reset();
    }

    std::unique_ptr<LinkBackend> inner_;
    std::deque<std::pair<std::uint32_t, Steady::time_point>> arrivals_;
    std::uint32_t seen_ = 0;
    std::optional<Steady::time_point> lastReadArrival_;
    Steady::duration programTime_{};
    std::int64_t reactions_ = 0;
};

} // namespace kavro::bench
