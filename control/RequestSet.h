#pragma once

#include "link/Protocol.h"

#include <bit>
#include <cstdint>

namespace kavro {

// A set of the request bits 0 to 47.
class RequestSet {
public:
    void add(int bit) { bits_ |= mask(bit); }
    void remove(int bit) { bits_ &= ~mask(bit); }
    bool contains(int bit) const { return (bits_ & mask(bit)) != 0; }
    bool empty() const { return bits_ == 0; }
    void clear() { bits_ = 0; }
    // The lowest pending bit; the code of no command when the set is empty.
    int lowest() const { return empty() ? noCommand : std::countr_zero(bits_); }
    void merge(const RequestSet& other) { bits_ |= other.bits_; }
    bool operator==(const RequestSet&) const = default;

private:
    static std::uint64_t mask(int bit) {
        return bit >= 0 && bit < 48 ? std::uint64_t{1} << bit : 0;
    }
    std::uint64_t bits_ = 0;
};

} // namespace kavro
