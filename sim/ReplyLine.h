#pragma once

#include "sim/Apparatus.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace kavro {

// The apparatus's transmit side: frames replies, queues their bytes for the host and
// shows the line's faults (stray bytes, a payload cut short, a dropped link).
class ReplyLine {
public:
    using Trace = std::function<void(const std::string&)>;

    // faults and trace belong to the caller and outlive the line.
    ReplyLine(ApparatusFaults& faults, std::uint64_t seed, const Trace& trace);

    void sendCode(std::uint8_t code, const char* meaning);
    // A code and the value as this many upper-case hex digits, most significant first.
    void sendDigits(char code, std::uint32_t value, int digits, const std::string& meaning);
    // A code and raw bytes.
    void sendBytes(char code, const std::uint8_t* data, std::size_t count,
                   const std::string& meaning);

    // Nothing the apparatus sends reaches the host any more.
    bool dropped() const { return dropped_; }
    bool silent() const { return !connected_ || dropped_ || silenced_; }
    // Nothing more is sent until the next connection.
    void fallSilent(const std::string& why);
    // A new connection: a clean line and empty buffers.
    void reconnect();
    // No host: replies go nowhere and the line's faults wait for the next one.
    void disconnect();

    std::size_t pending() const { return output_.size(); }
    std::size_t take(std::uint8_t* buffer, std::size_t max);

private:
    void emit(std::vector<std::uint8_t> bytes, std::string line, bool hasDigits);
    void push(std::uint8_t b);
    void note(const std::string& line) const;

    ApparatusFaults& faults_;
    std::mt19937_64 noise_; // which stray bytes, how many
    const Trace& trace_;
    std::deque<std::uint8_t> output_;
    bool connected_ = false;
    bool dropped_ = false;
    bool silenced_ = false;
    long dropArmedAt_ = -1;
    long bytesSinceArmed_ = 0;
};

} // namespace kavro
