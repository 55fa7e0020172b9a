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

    LinkStatus listDevices(std::vector<LinkDevice>& out) override {
        return inner_->listDevices(out);
    }
    LinkStatus openByDescription(const std::string& d) override {
        forget();
        return inner_->openByDescription(d);
    }
    LinkStatus close() override {
        forget();
        return inner_->close();
    }
    bool isOpen() const override { return inner_->isOpen(); }
    LinkStatus reset() override { return inner_->reset(); }
    LinkStatus setBaudRate(std::uint32_t baud) override { return inner_->setBaudRate(baud); }
    LinkStatus setDataCharacteristics(std::uint8_t w, std::uint8_t s, std::uint8_t p) override {
        return inner_->setDataCharacteristics(w, s, p);
    }
    LinkStatus setFlowControl(std::uint16_t f, std::uint8_t on, std::uint8_t off) override {
        return inner_->setFlowControl(f, on, off);
    }
    LinkStatus setTimeouts(std::uint32_t r, std::uint32_t w) override {
        return inner_->setTimeouts(r, w);
    }

    LinkStatus read(std::uint8_t* buffer, std::uint32_t count, std::uint32_t& received) override {
        const LinkStatus status = inner_->read(buffer, count, received);
        take(received);
        return status;
    }
    LinkStatus write(const std::uint8_t* buffer, std::uint32_t count,
                     std::uint32_t& written) override {
        const auto now = Steady::now();
        if (lastReadArrival_) {
            programTime_ += now - *lastReadArrival_;
            ++reactions_;
            lastReadArrival_.reset();
        }
        return inner_->write(buffer, count, written);
    }
    LinkStatus queueStatus(std::uint32_t& waiting) override {
        const LinkStatus status = inner_->queueStatus(waiting);
        if (status == FT_OK)
            noteWaiting(waiting, Steady::now());
        return status;
    }
    LinkStatus purge(std::uint32_t mask) override {
        if (mask & PURGE_RX)
            forget();
        return inner_->purge(mask);
    }
    bool waitForData(Millis ms) override {
        const bool came = inner_->waitForData(ms);
        if (came) {
            std::uint32_t waiting = 0;
            queueStatus(waiting);
        }
        return came;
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
