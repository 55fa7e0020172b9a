#pragma once

#include "sim/Apparatus.h"
#include "simtool/Options.h"

#include <string>
#include <string_view>

namespace kavro {

// The bench set-up from the options, where given.
void applyBench(Apparatus& apparatus, const SimToolOptions& options);

// Lines typed while the simulator runs turn the bench as a student would: "radiator Cu",
// "filter Ni", "thickness 0.05", "detector 20", "current 80". Each takes effect at once;
// a line that is none of these is reported on standard error and changes nothing.
class BenchInput {
public:
    explicit BenchInput(int fd) : fd_(fd) {}
    // The descriptor to poll, -1 once it has ended.
    int fd() const { return fd_; }
    // Reads what is waiting and applies every complete line.
    void readAvailable(Apparatus& apparatus);

private:
    int fd_;
    std::string partial_;
};

// One line applied; the message for the user when it is not understood, else empty.
std::string applyBenchLine(Apparatus& apparatus, std::string_view line);

} // namespace kavro
