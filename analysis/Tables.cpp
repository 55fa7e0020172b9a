#include "analysis/Evaluation.h"
#include "core/NameMatch.h"

#include <algorithm>
#include <array>

namespace kavro::analysis {

namespace {
constexpr std::array<std::string_view, 6> anodeNames{"Cu", "Mo", "Fe", "Co", "Ag", "W"};
} // namespace

std::span<const Crystal> crystals() {
    return crystalTable;
}

const Crystal* findCrystal(std::string_view name) {
    const auto it = std::ranges::find_if(
        crystalTable, [&](const Crystal& c) { return equalIgnoringCase(c.name, name); });
    return it == crystalTable.end() ? nullptr : &*it;
}

std::span<const std::string_view> anodes() {
    return anodeNames;
}

std::vector<CharacteristicLine> linesOf(std::string_view anode) {
    std::vector<CharacteristicLine> out;
    for (const CharacteristicLine& line : characteristicLines)
        if (equalIgnoringCase(line.anode, anode))
            out.push_back(line);
    return out;
}

std::string_view profileName(Profile profile) {
    switch (profile) {
    case Profile::gaussian:
        return "Gaussian";
    case Profile::lorentzian:
        return "Lorentzian";
    case Profile::pseudoVoigt:
        return "pseudo-Voigt";
    }
    return "Gaussian";
}

std::string Identification::label() const {
    return anode + " " + line + ", n = " + std::to_string(order);
}

} // namespace kavro::analysis
