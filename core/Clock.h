#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace kavro {

using Millis = std::int64_t;

// All time of the control thread and the simulator goes through a Clock, so tests run a
// 40-minute scan on virtual time in milliseconds and every run is repeatable.
class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic milliseconds since an arbitrary start.
    virtual Millis now() const = 0;
    virtual void sleepFor(Millis ms) = 0;
    // Calendar time, for texts such as the end time of a scan.
    virtual std::chrono::system_clock::time_point wallNow() const = 0;
};

class SystemClock final : public Clock {
public:
    Millis now() const override;
    void sleepFor(Millis ms) override;
    std::chrono::system_clock::time_point wallNow() const override;
};

// Time moves only when someone sleeps or advances it.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(Millis start = 0) : now_(start) {}
    Millis now() const override { return now_.load(); }
    void sleepFor(Millis ms) override { advance(ms); }
    void advance(Millis ms) {
        if (ms > 0)
            now_ += ms;
    }
    std::chrono::system_clock::time_point wallNow() const override;

private:
    std::atomic<Millis> now_;
};

} // namespace kavro
