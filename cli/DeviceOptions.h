#pragma once

#include "cli/CommandArgs.h"
#include "core/Clock.h"
#include "headless/SessionOptions.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kavro::cli {

// How the headless commands reach the apparatus: --simulate (with the simulator's options),
// --port PATH or the converter described "MQ417"; --settings FILE for rtg.ini; --timeout S
// for the wait for the apparatus.
using DeviceOptions = SessionOptions;

void addDeviceOptions(OptionSpec& spec);
// The options' lines for --help.
extern const std::string deviceOptionsHelp;
// nullopt after reporting a refused value (the timeout, an unreadable settings file, a
// simulator option without --simulate or out of its range).
std::optional<DeviceOptions> deviceOptionsFrom(std::string_view command, const CommandArgs& args);

// False after reporting that the output file given with the option could not be saved,
// so a long measurement is not run only to fail at its save.
bool outputWritable(std::string_view command, const std::string& option, const std::string& file);

// Reads an option's number ('.' as decimal point); nullopt after reporting it.
std::optional<double> numberOption(std::string_view command, const CommandArgs& args,
                                   const std::string& name);

} // namespace kavro::cli
