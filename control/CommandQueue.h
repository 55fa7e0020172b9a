#pragma once

#include "link/Protocol.h"

#include <array>
#include <cstdint>
#include <initializer_list>

namespace kavro {

// Command codes waiting to be sent, in order: a ring of 512 one-byte slots.
class CommandQueue {
public:
    void push(std::uint8_t code) {
        slots_[(readIndex_ + count_) % slots_.size()] = code;
        ++count_;
    }
    void push(std::initializer_list<std::uint8_t> codes) {
        for (auto c : codes)
            push(c);
    }
    // Ahead of every code waiting: what must follow the command in flight at once.
    void pushFront(std::uint8_t code) {
        readIndex_ = (readIndex_ + slots_.size() - 1) % slots_.size();
        slots_[readIndex_] = code;
        ++count_;
    }
    // Taking from an empty queue yields the code that sends nothing.
    std::uint8_t take() {
        if (count_ == 0)
            return noCommand;
        const std::uint8_t code = slots_[readIndex_];
        readIndex_ = (readIndex_ + 1) % slots_.size();
        --count_;
        return code;
    }
    void clear() { count_ = readIndex_ = 0; }
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }

private:
    std::array<std::uint8_t, 512> slots_{};
    std::size_t readIndex_ = 0;
    std::size_t count_ = 0;
};

} // namespace kavro
