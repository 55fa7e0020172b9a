#pragma once

#include "cli/CommandArgs.h"
#include "core/Clock.h"
#include "device/LinkChoice.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kavro::cli {

// How the headless commands reach the apparatus: --simulate, --port PATH or the converter
// described "MQ417"; --settings FILE for rtg.ini; --timeout S for the wait for the apparatus.
struct DeviceOptions {
    LinkChoice link;
    std::filesystem::path settingsPath;
    std::filesystem::path safetyPath;
    Millis timeout = 10000;
};

void addDeviceOptions(OptionSpec& spec);
// The options' lines for --help.
extern const std::string_view deviceOptionsHelp;
// nullopt after reporting a refused value (the timeout, an unreadable settings file).
std::optional<DeviceOptions> deviceOptionsFrom(std::string_view command, const CommandArgs& args);
// "the simulator", "/dev/pts/3", "a converter described \"MQ417\"", for messages.
std::string deviceName(const DeviceOptions& options);

// False after reporting that the output file given with the option could not be saved,
// so a long measurement is not run only to fail at its save.
bool outputWritable(std::string_view command, const std::string& option, const std::string& file);

// Reads an option's number ('.' as decimal point); nullopt after reporting it.
std::optional<double> numberOption(std::string_view command, const CommandArgs& args,
                                   const std::string& name);

} // namespace kavro::cli
