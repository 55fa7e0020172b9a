#include "cli/DeviceOptions.h"

#include "core/NumberText.h"
#include "core/ReplaceFile.h"
#include "setup/ProfileFile.h"
#include "setup/SettingsPaths.h"
#include "sim/SimulatorOptions.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

namespace kavro::cli {

const std::string deviceOptionsHelp =
    "(none)              the converter described \"MQ417\": a kernel USB serial port\n"
    "                    (/dev/ttyUSBn), else one that libftdi1 reaches directly\n"
    "--port PATH         a serial tty: /dev/ttyUSB0, or the one kavro-sim prints\n"
    "--simulate          the simulator built in, no hardware\n"
    "--settings FILE     the settings file (default $XDG_CONFIG_HOME/kavro/rtg.ini)\n"
    "--timeout S         how long to wait for the apparatus's answer (default 10 s)\n"
    "With --simulate, the simulated unit:\n" +
    simulatorOptionsHelp(0, 20);

void addDeviceOptions(OptionSpec& spec) {
    spec.flags.insert("--simulate");
    spec.valueOptions.insert({"--port", "--settings", "--timeout"});
    for (const SimulatorOption& o : simulatorOptions)
        spec.valueOptions.insert("--" + std::string(o.name));
    spec.exclusive.emplace_back("--simulate", "--port");
}

std::optional<double> numberOption(std::string_view command, const CommandArgs& args,
                                   const std::string& name) {
    const auto& text = args.values.at(name);
    const auto value = parseNumber(text, '.');
    if (!value || !std::isfinite(*value)) {
        reportError(command, name + " " + text + ": not a number");
        return std::nullopt;
    }
    return value;
}

bool outputWritable(std::string_view command, const std::string& option, const std::string& file) {
    const FileOutcome outcome = checkReplaceable(file);
    if (!outcome)
        reportError(command, option + ": " + outcome.error);
    return outcome.ok();
}

std::optional<DeviceOptions> deviceOptionsFrom(std::string_view command, const CommandArgs& args) {
    DeviceOptions options;
    const auto port = args.values.find("--port");
    const auto link = linkChoiceFrom(args.flags.contains("--simulate"),
                                     port == args.values.end() ? nullptr : &port->second);
    if (!link) {
        reportError(command, exclusiveLinkOptions);
        return std::nullopt;
    }
    options.link = *link;
    std::map<std::string, std::string> simulatorValues;
    for (const SimulatorOption& o : simulatorOptions)
        if (const auto given = args.values.find("--" + std::string(o.name));
            given != args.values.end())
            simulatorValues.insert(*given);
    try {
        applySimulatorOptions(options.link, simulatorValues, "--simulate");
    } catch (const std::invalid_argument& e) {
        reportError(command, e.what());
        return std::nullopt;
    }
    options.settingsPath = args.values.contains("--settings")
                               ? std::filesystem::path(args.values.at("--settings"))
                               : defaultSettingsPath();
    if (const auto problem = ProfileFile(options.settingsPath).readProblem(); !problem.empty()) {
        reportError(command, options.settingsPath.string() + ": " + problem);
        return std::nullopt;
    }
    options.safetyPath = safetyCopyPath();
    prepareSafetyCopyFolder(options.safetyPath);
    if (args.values.contains("--timeout")) {
        const auto seconds = numberOption(command, args, "--timeout");
        if (!seconds)
            return std::nullopt;
        if (*seconds < 0.001) {
            reportError(command, "--timeout must be at least 0.001 seconds");
            return std::nullopt;
        }
        // Beyond about 31 years the wait is as good as endless; the cap keeps the
        // conversion to milliseconds defined for any number typed.
        options.timeout = Millis(std::min(*seconds, 1e9) * 1000);
    }
    return options;
}

} // namespace kavro::cli
