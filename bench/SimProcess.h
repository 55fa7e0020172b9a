#pragma once

#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace kavro::bench {

// kavro-sim as a child process for the life of the object; it prints its tty path on its
// first line. Its output stays open so later lines cannot break its pipe.
class SimProcess {
public:
    SimProcess() {
        int out[2];
        if (::pipe(out) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            ::execl(KAVRO_SIM, KAVRO_SIM, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        out_ = ::fdopen(out[0], "r");
        char line[256];
        if (out_ && std::fgets(line, sizeof line, out_)) {
            path_ = line;
            while (!path_->empty() && (path_->back() == '\n' || path_->back() == '\r'))
                path_->pop_back();
        }
    }
    ~SimProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_)
            std::fclose(out_);
    }
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;
    const std::optional<std::string>& path() const { return path_; }

private:
    pid_t pid_ = -1;
    std::FILE* out_ = nullptr;
    std::optional<std::string> path_;
};

} // namespace kavro::bench
