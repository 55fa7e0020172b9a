#pragma once

#include <cstdint>

namespace kavro {

// The scan state machine's states, numbered as the windows' state table numbers them.
enum class ScanState : std::int32_t {
    Idle = 0,
    Scanning = 1,            // a region is counted
    Paused = 2,              // a region scan is paused
    Repositioning = 3,       // the arm approaches a region's start
    Unconditional = 4,       // counting from the present position up to the upper limit
    MovingArm = 5,           // an arm move
    UnconditionalPaused = 6, // an unconditional scan is paused
};

// States in which readings are stored and the remaining time counts down.
inline bool counting(ScanState s) {
    return s == ScanState::Scanning || s == ScanState::Unconditional;
}

} // namespace kavro
