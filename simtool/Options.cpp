#include "simtool/Options.h"

#include "core/Elements.h"
#include "sim/SimulatorOptions.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace kavro {

namespace {

struct FaultOption {
    std::string_view name;
    bool ApparatusFaults::*flag;  // for faults without a value
    long ApparatusFaults::*count; // for faults with a count
};

constexpr std::array<FaultOption, 9> faultOptions{{
    {"silent-hello", &ApparatusFaults::silentHello, nullptr},
    {"drop-link", nullptr, &ApparatusFaults::dropLinkAfterBytes},
    {"garbage", &ApparatusFaults::garbageBetweenReplies, nullptr},
    {"cut-payload", &ApparatusFaults::cutPayload, nullptr},
    {"invalid-image", &ApparatusFaults::invalidImage, nullptr},
    {"scalar-fails", &ApparatusFaults::scalarCountFails, nullptr},
    {"stop-after", nullptr, &ApparatusFaults::stopAfterSteps},
    {"stop-without-end", nullptr, &ApparatusFaults::stopWithoutEndAfterSteps},
    {"silent-run", nullptr, &ApparatusFaults::silentAfterSteps},
}};

template <std::size_t N>
int indexOf(std::string_view option, std::string_view name,
            const std::array<std::string_view, N>& names) {
    const auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end()) {
        std::string known;
        for (std::string_view n : names)
            known += (known.empty() ? "" : ", ") + std::string(n);
        throw UsageError(std::string(option) + ": unknown '" + std::string(name) + "' (one of " +
                         known + ")");
    }
    return static_cast<int>(it - names.begin());
}

void applyFault(ApparatusFaults& faults, std::string_view choice) {
    const auto equals = choice.find('=');
    const std::string_view name = choice.substr(0, equals);
    const auto it = std::find_if(faultOptions.begin(), faultOptions.end(),
                                 [&](const FaultOption& f) { return f.name == name; });
    if (it == faultOptions.end())
        throw UsageError("--fault: unknown fault '" + std::string(name) + "'");
    const bool hasValue = equals != std::string_view::npos;
    if (it->flag) {
        if (hasValue)
            throw UsageError("--fault " + std::string(name) + " takes no value");
        faults.*(it->flag) = true;
        return;
    }
    if (!hasValue)
        throw UsageError("--fault " + std::string(name) + " needs a count: " + std::string(name) +
                         "=N");
    faults.*(it->count) =
        optionNumber<long>("--fault " + std::string(name), choice.substr(equals + 1), 0, 1L << 40);
}

} // namespace

std::string usageText() {
    return "usage: kavro-sim [options]\n"
           "Runs the simulated X-ray apparatus on a pseudo-terminal and prints the tty path.\n"
           "  --link PATH          also make PATH a symlink to the tty (removed at exit)\n" +
           simulatorOptionsHelp(2, 23) +
           "  --eeprom FILE        keep the settings image in FILE across restarts\n"
           "  --fault NAME[=N]     silent-hello, drop-link=N, garbage, cut-payload,\n"
           "                       invalid-image, scalar-fails, stop-after=N,\n"
           "                       stop-without-end=N, silent-run=N (repeatable);\n"
           "                       drop-link hangs the tty up after N bytes and prints the\n"
           "                       path of the new one; stop-after stops each run with m\n"
           "                       after N steps, stop-without-end sends no 3 after that m;\n"
           "                       silent-run goes silent after N steps of a run until\n"
           "                       the host reopens the tty\n"
           "  --answer-poll        answer the status poll with tube current, rate, position\n"
           "  --radiator NAME      N/A, V, Cr, Mn, Fe, Co, Ni, Cu, Zn\n"
           "  --filter NAME        none, V, Cr, Mn, Fe, Co, Ni, Cu, Zn\n"
           "  --thickness MM       filter thickness in millimetres\n"
           "  --detector-pos N     detector position 13 to 30\n"
           "  --tube-current UA    X-ray tube current in microamperes (default 85)\n"
           "  --trace              every command and reply decoded, one a line, on stderr\n"
           "  -h, --help           this text\n"
           "  --version            the version\n"
           "Lines on standard input turn the bench while it runs: radiator Cu, filter Ni,\n"
           "thickness 0.05, detector 20, current 80.\n"
           "Exit status: 0 after SIGINT or SIGTERM, 1 when the pseudo-terminal failed,\n"
           "2 for a wrong command line.\n";
}

SimToolOptions parseOptions(int argc, const char* const* argv) try {
    SimToolOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string_view value;
        bool inlineValue = false;
        if (const auto equals = arg.find('='); arg.starts_with("--") && equals != arg.npos) {
            value = arg.substr(equals + 1);
            arg = arg.substr(0, equals);
            inlineValue = true;
        }
        const auto takeValue = [&]() -> std::string_view {
            if (inlineValue)
                return value;
            if (i + 1 >= argc)
                throw UsageError(std::string(arg) + " needs a value");
            return argv[++i];
        };
        const auto noValue = [&] {
            if (inlineValue)
                throw UsageError(std::string(arg) + " takes no value");
        };
        if (arg == "--help" || arg == "-h") {
            noValue();
            o.help = true;
        } else if (arg == "--version") {
            noValue();
            o.version = true;
        } else if (arg == "--trace") {
            noValue();
            o.trace = true;
        } else if (arg == "--answer-poll") {
            noValue();
            o.apparatus.answerStatusPoll = true;
        } else if (arg == "--link") {
            o.linkPath = takeValue();
            if (o.linkPath.empty())
                throw UsageError("--link needs a path");
        } else if (arg == "--eeprom") {
            o.apparatus.eepromFile = takeValue();
        } else if (const auto* simulator =
                       arg.starts_with("--") ? findSimulatorOption(arg.substr(2)) : nullptr) {
            simulator->apply(o.apparatus, takeValue(), std::string(arg));
        } else if (arg == "--fault") {
            applyFault(o.apparatus.faults, takeValue());
        } else if (arg == "--radiator") {
            o.radiator = indexOf(arg, takeValue(), radiatorNames);
        } else if (arg == "--filter") {
            o.filter = indexOf(arg, takeValue(), filterNames);
        } else if (arg == "--thickness") {
            o.filterThicknessMm = optionNumber<double>(arg, takeValue(), 0.0, 100.0);
        } else if (arg == "--detector-pos") {
            o.detectorPos = optionNumber<int>(arg, takeValue(), firstDetectorPos, lastDetectorPos) -
                            firstDetectorPos;
        } else if (arg == "--tube-current") {
            o.tubeCurrentUa = optionNumber<int>(arg, takeValue(), 0, 255);
        } else {
            throw UsageError("unknown option '" + std::string(argv[i]) + "' (see --help)");
        }
    }
    return o;
} catch (const std::invalid_argument& e) {
    throw UsageError(e.what());
}

} // namespace kavro
