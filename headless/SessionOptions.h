#pragma once

#include "core/Clock.h"
#include "device/LinkChoice.h"

#include <filesystem>
#include <string>

namespace kavro {

// How a session without windows reaches the apparatus and where it keeps its files.
struct SessionOptions {
    LinkChoice link;
    std::filesystem::path settingsPath;
    std::filesystem::path safetyPath;
    Millis timeout = 10000; // the wait for the apparatus's answer
};

// "the simulator", "/dev/pts/3", "a converter described \"MQ417\"", for messages.
std::string deviceName(const SessionOptions& options);

} // namespace kavro
