#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace kavro::test {

struct CommandRun {
    int status = -1;
    std::string output; // standard output and error together
};

// Runs a shell command line made of our own paths (no outside input).
inline CommandRun runCommand(const std::string& command) {
    CommandRun run;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return run;
    std::array<char, 4096> buffer;
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        run.output.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

inline bool haveTool(const std::string& name) {
    return runCommand("command -v " + name).status == 0;
}

inline std::string quoted(const std::string& path) {
    return "'" + path + "'";
}

} // namespace kavro::test
