#pragma once

#include "Replies.h"
#include "sim/Apparatus.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace kavro::test {

// The apparatus on a virtual clock with a host that has just opened the port.
class Bench {
public:
    explicit Bench(ApparatusOptions options = {});

    void send(std::initializer_list<int> bytes);
    void send(const std::vector<std::uint8_t>& bytes);
    // Moves time on and collects the replies that came meanwhile.
    void wait(Millis ms);
    // Moves time on reply by reply until one with this code came (or the limit passed).
    void waitFor(std::uint8_t code, Millis limit = 10 * 60 * 1000);
    // The replies collected since the last call, without the idle reports c and I.
    std::vector<Reply> replies();
    // Everything collected since the last call, idle reports and stray bytes included.
    std::vector<std::uint8_t> bytes();

    Apparatus apparatus;
    Millis now = 0;

private:
    void collect();
    std::vector<std::uint8_t> collected_;
};

// The positions of the W replies, in order.
std::vector<int> positionsOf(const std::vector<Reply>& replies);

} // namespace kavro::test
