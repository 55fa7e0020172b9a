#include "sim/SimulatorOptions.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace kavro {

namespace {

// The index of the entry named `text`, matched without regard to case ("mo", "lif").
template <typename Table>
std::size_t indexByName(const Table& table, std::string_view text, const std::string& shownAs) {
    const auto same = [](std::string_view a, std::string_view b) {
        return std::ranges::equal(a, b, [](char x, char y) {
            return std::tolower(static_cast<unsigned char>(x)) ==
                   std::tolower(static_cast<unsigned char>(y));
        });
    };
    std::string known;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (same(table[i].name, text))
            return i;
        known += (known.empty() ? "" : ", ") + std::string(table[i].name);
    }
    throw std::invalid_argument(shownAs + ": unknown '" + std::string(text) + "' (one of " + known +
                                ")");
}

} // namespace

const std::array<SimulatorOption, 7> simulatorOptions{{
    {"seed", "N", "seed of the counting noise (default 1)",
     [](ApparatusOptions& o, std::string_view text, const std::string& shownAs) {
         o.seed = optionNumber<std::uint64_t>(shownAs, text, 0, UINT64_MAX);
     }},
    {"sim-anode", "NAME", "the tube's anode: Cu or Mo (default Cu)",
     [](ApparatusOptions& o, std::string_view text, const std::string& shownAs) {
         o.physics.anode = indexByName(simulatedAnodes, text, shownAs);
     }},
    {"sim-crystal", "NAME", "NaCl, LiF, KBr, Si or HOPG (default NaCl)",
     [](ApparatusOptions& o, std::string_view text, const std::string& shownAs) {
         o.physics.crystal = indexByName(crystalTable, text, shownAs);
     }},
    {"sim-tube-kv", "KV", "tube voltage, 5 to 35 kV (default 35)",
     [](ApparatusOptions& o, std::string_view text, const std::string& shownAs) {
         o.physics.tubeVoltageKv = optionNumber(shownAs, text, 5.0, 35.0);
     }},
    {"sim-zero", "DEG",
     "the arm reads this many degrees (2-theta) more than its\ntrue angle (default 0)",
     [](ApparatusOptions& o, std::string_view text, const std::string& shownAs) {
         o.physics.armZeroOffsetDeg = optionNumber(shownAs, text, -5.0, 5.0);
     }},
    {"sim-dead-time", "US",
     "counter dead time in microseconds, non-paralysable\n(default 100; 0: an ideal counter)",
     [](ApparatusOptions& o, std::string_view text, const std::string& shownAs) {
         o.physics.deadTimeUs = optionNumber(shownAs, text, 0.0, 10000.0);
     }},
    {"sim-drift", "PCT", "tube current drift in percent per hour (default 0)",
     [](ApparatusOptions& o, std::string_view text, const std::string& shownAs) {
         o.physics.currentDriftPercentPerHour = optionNumber(shownAs, text, -50.0, 50.0);
     }},
}};

const SimulatorOption* findSimulatorOption(std::string_view name) {
    const auto it = std::ranges::find(simulatorOptions, name, &SimulatorOption::name);
    return it == simulatorOptions.end() ? nullptr : &*it;
}

std::string simulatorOptionsHelp(std::size_t indent, std::size_t column) {
    std::string out;
    for (const SimulatorOption& o : simulatorOptions) {
        std::string head =
            std::string(indent, ' ') + "--" + std::string(o.name) + " " + std::string(o.value);
        head.resize(std::max(column, head.size() + 1), ' ');
        std::string help(o.help);
        for (std::size_t at = help.find('\n'); at != std::string::npos;
             at = help.find('\n', at + 1))
            help.insert(at + 1, std::string(column, ' '));
        out += head + help + "\n";
    }
    return out;
}

} // namespace kavro
