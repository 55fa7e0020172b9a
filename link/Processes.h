#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kavro {

struct ProcessInfo {
    pid_t pid = 0;
    std::string name; // the command name the kernel keeps (comm)

    std::string label() const; // "brltty (pid 812)"
};

// The processes with a file descriptor open on device (compared after resolving links).
// Only the processes whose /proc/PID/fd the caller may read are seen.
std::vector<ProcessInfo> processesHolding(const std::string& device,
                                          const std::string& procRoot = "/proc");
// The process holding the advisory lock (flock) on device, as the kernel lists it in
// /proc/locks; nullopt when none is listed.
std::optional<ProcessInfo> processLocking(const std::string& device,
                                          const std::string& procRoot = "/proc");
// The running processes with one of these command names.
std::vector<ProcessInfo> processesNamed(const std::vector<std::string>& names,
                                        const std::string& procRoot = "/proc");

} // namespace kavro
