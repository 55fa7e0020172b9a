#include "device/LinkChoice.h"

#include "device/SimBackend.h"
#include "link/SerialBackend.h"
#include "sim/SimulatorOptions.h"

#include <algorithm>
#include <stdexcept>

namespace kavro {

std::optional<LinkChoice> linkChoiceFrom(bool simulate, const std::string* port) {
    if (simulate && port)
        return std::nullopt;
    LinkChoice choice;
    if (simulate)
        choice.mode = LinkChoice::Mode::Simulate;
    if (port) {
        choice.mode = LinkChoice::Mode::Port;
        choice.portPath = *port;
    }
    return choice;
}

void applySimulatorOptions(LinkChoice& choice, const std::map<std::string, std::string>& given,
                           std::string_view simulateName) {
    for (const auto& [shownAs, text] : given) {
        std::string name = shownAs.substr(shownAs.find_first_not_of('-'));
        std::ranges::replace(name, '_', '-');
        const SimulatorOption* option = findSimulatorOption(name);
        if (!option)
            throw std::invalid_argument(shownAs + ": not an option of the simulator");
        if (choice.mode != LinkChoice::Mode::Simulate)
            throw std::invalid_argument(shownAs + " needs " + std::string(simulateName));
        option->apply(choice.simulatorOptions, text, shownAs);
    }
}

std::unique_ptr<LinkBackend> makeLinkBackend(const LinkChoice& choice, Clock& clock) {
    switch (choice.mode) {
    case LinkChoice::Mode::Port:
        return std::make_unique<SerialBackend>(SerialBackend::forPort(choice.portPath));
    case LinkChoice::Mode::Simulate: {
        auto apparatus = choice.apparatus ? choice.apparatus
                                          : std::make_shared<Apparatus>(choice.simulatorOptions);
        return std::make_unique<SimBackend>(clock, std::move(apparatus));
    }
    case LinkChoice::Mode::Default:
        break;
    }
    return makeDefaultLinkBackend();
}

} // namespace kavro
