#pragma once

#include "support/TempDir.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace kavro::test {

struct CliRun {
    bool exited = false; // false when it died of a signal
    int status = -1;     // -1 when it did not exit normally
    std::string out, err;
};

// Starts one of the programs in the "C" locale with its user folders inside dir; -1 on
// failure.
inline pid_t spawnProgram(const char* program, std::vector<std::string> args,
                          const std::filesystem::path& dir,
                          const posix_spawn_file_actions_t* actions) {
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env{"LC_ALL=C", "HOME=" + dir.string(),
                                 "XDG_DATA_HOME=" + (dir / "data").string(),
                                 "XDG_CONFIG_HOME=" + (dir / "config").string()};
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, program, actions, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    return pid;
}

inline pid_t spawnCli(std::vector<std::string> args, const std::filesystem::path& dir,
                      const posix_spawn_file_actions_t* actions) {
    return spawnProgram(KAVRO_CLI, std::move(args), dir, actions);
}

inline int exitStatusOf(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Sets the limit of file sizes for the programs started while it lives: their writes beyond
// it fail as on a full disk (EFBIG instead of ENOSPC), for root too. The limit is the test
// process's own for that moment, and the children inherit it.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        // Ignored, the signal leaves the failing write to return its error.
        oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limited{bytes, old_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        ::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    sighandler_t oldHandler_ = SIG_DFL;
};

// Runs a program to its end, its standard output going to stdoutTo when given; with
// fileLimit, under a FileSizeLimit of that many bytes.
inline CliRun runProgram(const char* program, std::vector<std::string> args,
                         const std::filesystem::path& dir, const std::string& stdoutTo = {},
                         std::optional<rlim_t> fileLimit = {}) {
    const auto outFile = stdoutTo.empty() ? (dir / "stdout").string() : stdoutTo;
    const auto errFile = (dir / "stderr").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid;
    {
        std::optional<FileSizeLimit> limit;
        if (fileLimit)
            limit.emplace(*fileLimit);
        pid = spawnProgram(program, std::move(args), dir, &actions);
    }
    posix_spawn_file_actions_destroy(&actions);
    CliRun run;
    if (pid < 0)
        return run;
    run.status = exitStatusOf(pid);
    run.exited = run.status >= 0;
    run.out = stdoutTo.empty() ? readText(outFile) : "";
    run.err = readText(errFile);
    return run;
}

inline CliRun runCli(std::vector<std::string> args, const std::filesystem::path& dir,
                     const std::string& stdoutTo = {}) {
    return runProgram(KAVRO_CLI, std::move(args), dir, stdoutTo);
}

// kavro-cli in the background, its standard output read as it comes, so a test can act
// (press Ctrl+C) once a given line has appeared.
class CliProcess {
public:
    CliProcess(std::vector<std::string> args, const std::filesystem::path& dir)
        : errFile_((dir / "stderr").string()) {
        int out[2];
        if (::pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addopen(&actions, 2, errFile_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_ = spawnCli(std::move(args), dir, &actions);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        out_ = out[0];
    }
    ~CliProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0)
            ::close(out_);
    }
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    // Reads output until a line holding text has come; false at its end or after 30 s
    // without output.
    bool waitForLine(const std::string& text) {
        std::string line;
        char c;
        pollfd p{out_, POLLIN, 0};
        while (::poll(&p, 1, 30000) == 1 && ::read(out_, &c, 1) == 1) {
            outText_ += c;
            if (c != '\n') {
                line += c;
                continue;
            }
            if (line.find(text) != std::string::npos)
                return true;
            line.clear();
        }
        return false;
    }
    void interrupt() { ::kill(pid_, SIGINT); }
    // Reads the rest of the output and waits for the end.
    CliRun finish() {
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(out_, buffer, sizeof buffer)) > 0)
            outText_.append(buffer, std::size_t(n));
        CliRun run;
        run.status = exitStatusOf(pid_);
        pid_ = -1;
        run.out = outText_;
        run.err = readText(errFile_);
        return run;
    }

private:
    std::string errFile_;
    std::string outText_;
    pid_t pid_ = -1;
    int out_ = -1;
};

// kavro-sim on a pseudo-terminal for the life of the object.
class SimProcess {
public:
    explicit SimProcess(std::vector<std::string> options = {}) {
        int out[2];
        if (::pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        options.insert(options.begin(), KAVRO_SIM);
        std::vector<char*> argv;
        for (auto& o : options)
            argv.push_back(o.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, KAVRO_SIM, &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        out_ = out[0];
    }
    ~SimProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0)
            ::close(out_);
    }
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // The tty path the simulator prints first; empty when it printed none within 5 s.
    std::string ttyPath() {
        std::string line;
        char c;
        pollfd p{out_, POLLIN, 0};
        while (::poll(&p, 1, 5000) == 1 && ::read(out_, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
};

} // namespace kavro::test
