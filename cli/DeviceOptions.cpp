#include "cli/DeviceOptions.h"

#include "core/NumberText.h"
#include "setup/SettingsPaths.h"

#include <algorithm>
#include <cmath>

namespace kavro::cli {

void addDeviceOptions(OptionSpec& spec) {
    spec.flags.insert("--simulate");
    spec.valueOptions.insert({"--port", "--settings", "--timeout"});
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

bool outputFolderExists(std::string_view command, const std::string& file) {
    const auto folder = std::filesystem::absolute(file).parent_path();
    std::error_code error;
    if (std::filesystem::is_directory(folder, error))
        return true;
    reportError(command, file + ": no such folder " + folder.string());
    return false;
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
    options.settingsPath = args.values.contains("--settings")
                               ? std::filesystem::path(args.values.at("--settings"))
                               : defaultSettingsPath();
    options.safetyPath = safetyCopyPath();
    ensureFolderFor(options.safetyPath); // without the folder the safety copy is skipped
    if (args.values.contains("--timeout")) {
        const auto seconds = numberOption(command, args, "--timeout");
        if (!seconds)
            return std::nullopt;
        if (*seconds <= 0) {
            reportError(command, "--timeout must be above 0 seconds");
            return std::nullopt;
        }
        // Beyond about 31 years the wait is as good as endless; the cap keeps the
        // conversion to milliseconds defined for any number typed.
        options.timeout = Millis(std::min(*seconds, 1e9) * 1000);
    }
    return options;
}

std::string deviceName(const DeviceOptions& options) {
    switch (options.link.mode) {
    case LinkChoice::Mode::Simulate:
        return "the simulator";
    case LinkChoice::Mode::Port:
        return options.link.portPath;
    default:
        return "a converter described \"MQ417\"";
    }
}

} // namespace kavro::cli
