#pragma once

#include "link/LinkBackend.h"
#include "sim/Apparatus.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kavro {

// How a front end reaches the apparatus; kavro and kavro-cli choose the same way.
struct LinkChoice {
    enum class Mode {
        Default,  // kernel USB serial ports, then libftdi1; on Windows the COM ports
        Port,     // one tty through termios, or one COM port (--port PATH, --port COM5)
        Simulate, // the simulator built in (--simulate)
    };
    Mode mode = Mode::Default;
    std::string portPath;
    // For Simulate: the apparatus to use; made from simulatorOptions when empty.
    std::shared_ptr<Apparatus> apparatus;
    ApparatusOptions simulatorOptions;
};

// The choice a command line makes with --simulate and --port PATH (port null when absent);
// nullopt when both are given.
std::optional<LinkChoice> linkChoiceFrom(bool simulate, const std::string* port);
inline constexpr const char* exclusiveLinkOptions = "--simulate and --port exclude each other";

// Sets the simulator's options a user gave, by the name they typed ("--sim-anode" on a
// command line, "sim_anode" in Python) with their texts. Throws std::invalid_argument with a
// message for the user when one is unknown or refused, or the choice is not the simulator
// (`simulateName`, "--simulate", says how to choose it).
void applySimulatorOptions(LinkChoice& choice, const std::map<std::string, std::string>& given,
                           std::string_view simulateName);

// The system's own way to find the converter (Mode::Default).
std::unique_ptr<LinkBackend> makeDefaultLinkBackend();

// The clock is used by the simulator only; it must outlive the backend.
std::unique_ptr<LinkBackend> makeLinkBackend(const LinkChoice& choice, Clock& clock);

} // namespace kavro
