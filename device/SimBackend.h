#pragma once

#include "link/LinkBackend.h"
#include "sim/Apparatus.h"

#include <memory>

namespace kavro {

// The simulator built in: one converter described "MQ417" with the apparatus behind it.
// Time is the given clock's: reads and waits move it only as far as the apparatus's next
// byte or the deadline, so on a VirtualClock a long run takes no real time.
class SimBackend final : public LinkBackend {
public:
    static constexpr const char* serialNumber = "KAVROSIM0001";

    SimBackend(Clock& clock, std::shared_ptr<Apparatus> apparatus);

    // A detached converter is absent from the list and cannot be opened.
    void setAttached(bool attached) { attached_ = attached; }
    bool attached() const { return attached_; }
    Apparatus& apparatus() { return *apparatus_; }
    const std::shared_ptr<Apparatus>& sharedApparatus() const { return apparatus_; }

    std::vector<LinkPort> list() override;
    LinkStatus open(const std::string& description, const LineConfig& line) override;
    LinkStatus configure(const LineConfig& line) override;
    LinkStatus close() override;
    bool isOpen() const override { return open_; }
    LinkStatus read(std::span<std::uint8_t> into, std::uint32_t& received) override;
    LinkStatus write(std::span<const std::uint8_t> bytes, std::uint32_t& written) override;
    LinkStatus waitForData(Millis ms, std::uint32_t& waiting) override;
    LinkStatus flush(LinkBuffers which) override;
    void benchChosen(const BenchSettings& bench) override;

private:
    // Ok while the port is open and the link has not been dropped.
    LinkStatus usable() const;
    // Runs the apparatus up to the clock, then sleeps towards its next byte until at least
    // one byte is waiting or the deadline has passed.
    void waitUntilOutputOr(Millis deadline);

    Clock& clock_;
    std::shared_ptr<Apparatus> apparatus_;
    bool attached_ = true;
    bool open_ = false;
    Millis readTimeout_ = 0;
};

} // namespace kavro
