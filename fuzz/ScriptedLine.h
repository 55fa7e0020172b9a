#pragma once

#include "link/LinkBackend.h"

#include <cstdint>
#include <deque>
#include <span>
#include <vector>

namespace kavro::fuzz {

// One step of what happens on the far side of the line: bytes arriving together, or
// something the operator or the cable does between two passes.
struct ScriptStep {
    enum class Kind { Arrival, Action } kind = Kind::Arrival;
    std::vector<std::uint8_t> bytes; // Arrival
    std::uint8_t action = 0;         // Action: which, and its parameter
    std::uint8_t parameter = 0;
};
using Script = std::vector<ScriptStep>;

// A header byte below 0xC0 starts an arrival of (header & 0x3F) + 1 bytes (fewer at the
// end of the data); any other starts action header - 0xC0 with the next byte as parameter.
Script parseScript(std::span<const std::uint8_t> data);

// A converter described "MQ417" whose apparatus is a script: each wait of the thread, or
// read that finds too few bytes, lets the next arrival onto the line. Arrivals stop at an
// action until the harness takes it, so the thread sees a pass go by in between.
class ScriptedLine final : public LinkBackend {
public:
    ScriptedLine(Clock& clock, const Script& script) : clock_(clock), script_(script) {}

    // The step at the cursor when it is an action (moving past it), else nullptr.
    const ScriptStep* takeAction();
    // Every step taken and every byte read.
    bool finished() const { return next_ == script_.size() && line_.empty(); }
    // An unplugged converter fails every operation on its open port and is not listed.
    void setPlugged(bool plugged) { plugged_ = plugged; }

    std::vector<LinkPort> list() override;
    LinkStatus open(const std::string& description, const LineConfig& line) override;
    LinkStatus configure(const LineConfig& line) override;
    LinkStatus close() override;
    bool isOpen() const override { return open_; }
    LinkStatus read(std::span<std::uint8_t> into, std::uint32_t& received) override;
    LinkStatus write(std::span<const std::uint8_t> bytes, std::uint32_t& written) override;
    // A wait of no time looks at the line; a longer one lets the next arrival on.
    LinkStatus waitForData(Millis ms, std::uint32_t& waiting) override;
    LinkStatus flush(LinkBuffers which) override;

private:
    LinkStatus usable() const;
    // Moves the next arrival onto the line; false when the next step is none.
    bool arrive();

    Clock& clock_;
    const Script& script_;
    std::size_t next_ = 0;
    std::deque<std::uint8_t> line_;
    bool plugged_ = true;
    bool open_ = false;
    Millis readTimeout_ = 0;
};

} // namespace kavro::fuzz
