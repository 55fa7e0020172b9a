#include "Replies.h"

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace kavro::test {
namespace {

// Bound on every wait for the simulator; reached only when something is broken.
constexpr int patienceMs = 5000;

// kavro-sim started with its standard output and error on pipes.
class SimProcess {
public:
    explicit SimProcess(std::vector<std::string> args) {
        args.insert(args.begin(), KAVRO_SIM);
        int out[2], err[2];
        EXPECT_EQ(::pipe(out), 0);
        EXPECT_EQ(::pipe(err), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, err[0]);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ::close(err[1]);
        out_ = out[0];
        err_ = err[0];
    }

    ~SimProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(out_);
        ::close(err_);
    }

    // The next line of standard output.
    std::string nextLine() {
        std::string line;
        char c;
        while (pollIn(out_) && ::read(out_, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }

    // Standard error up to the first line that holds this text (the trace); empty if it
    // never came.
    std::string errorUpTo(const std::string& text) {
        std::string seen;
        char c;
        while (seen.find(text) == std::string::npos) {
            if (!pollIn(err_) || ::read(err_, &c, 1) != 1)
                return {};
            seen += c;
        }
        return seen;
    }

    std::string errorOutput() {
        std::string text;
        char buffer[256];
        ssize_t n;
        while (pollIn(err_) && (n = ::read(err_, buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<std::size_t>(n));
        return text;
    }

    void signal(int s) { ::kill(pid_, s); }

    // Exit status, or -1 if it did not exit normally.
    int wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    static bool pollIn(int fd) {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, patienceMs) == 1;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
};

// The host's end of the tty, opened as a serial port is: raw.
class Port {
public:
    explicit Port(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY)) {
        EXPECT_GE(fd_, 0) << path;
        termios t{};
        tcgetattr(fd_, &t);
        cfmakeraw(&t);
        tcsetattr(fd_, TCSANOW, &t);
    }
    ~Port() { ::close(fd_); }

    void write(const std::vector<std::uint8_t>& bytes) {
        EXPECT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // Reads until a reply with this code has come whole; returns the replies up to it, the
    // idle reports (c, I) left out. Bytes after it are kept for the next call.
    std::vector<Reply> readThrough(std::uint8_t code) {
        for (;;) {
            std::size_t used = 0;
            std::vector<Reply> replies;
            for (const Reply& r : splitReplies(pending_)) {
                const bool whole = r.payload.size() == payloadLength(r.code);
                if (!whole)
                    break;
                used += 1 + r.payload.size();
                if (r.code != 'c' && r.code != 'I')
                    replies.push_back(r);
                if (r.code == code) {
                    pending_.erase(pending_.begin(), pending_.begin() + used);
                    return replies;
                }
            }
            std::uint8_t buffer[256];
            const ssize_t n = SimProcess::pollIn(fd_) ? ::read(fd_, buffer, sizeof buffer) : 0;
            if (n <= 0) {
                ADD_FAILURE() << "no reply " << code;
                return {Reply{}};
            }
            pending_.insert(pending_.end(), buffer, buffer + n);
        }
    }

    Reply readUntil(std::uint8_t code) { return readThrough(code).back(); }

    // Reads until the tty fails as an unplugged converter's does (EIO or end of file).
    bool hungUp() {
        std::uint8_t buffer[256];
        while (SimProcess::pollIn(fd_))
            if (::read(fd_, buffer, sizeof buffer) <= 0)
                return true;
        return false;
    }

private:
    int fd_;
    std::vector<std::uint8_t> pending_;
};

void hello(Port& port) {
    port.write({'R', 'T', 0x00, 0x32});
    port.readUntil(6);
}

TEST(SimTool, ServesAHostOnAPtyAgainAfterItReopensAndEndsCleanly) {
    const auto link =
        std::filesystem::temp_directory_path() / ("kavro-sim-link-" + std::to_string(::getpid()));
    std::filesystem::create_symlink("/nonexistent", link); // stale, from an earlier run
    SimProcess sim({"--link", link.string(), "--seed", "3"});
    const std::string path = sim.nextLine();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(std::filesystem::read_symlink(link), path);
    {
        Port port(link.string());
        hello(port);
        port.write({'x'});
        const Reply image = port.readUntil('x');
        EXPECT_EQ(image.payload.substr(54, 2), "WW");
        // XON, XOFF, CR and LF go through untouched both ways.
        std::vector<std::uint8_t> written(64, 0);
        written[0] = 0x11;
        written[1] = 0x13;
        written[10] = 0x0D;
        written[11] = 0x0A;
        written[54] = written[55] = 'W';
        std::vector<std::uint8_t> sequence = written;
        sequence.insert(sequence.begin(), 'X');
        sequence.push_back('!');
        sequence.push_back('x');
        port.write(sequence);
        const std::string back = port.readUntil('x').payload;
        EXPECT_EQ(back.substr(0, 2), "\x13\x11");
        EXPECT_EQ(back.substr(10, 2), "\x0D\x0A");
    }
    {
        Port again(path);
        hello(again);
    }
    sim.signal(SIGTERM);
    EXPECT_EQ(sim.wait(), 0);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
}

TEST(SimTool, DroppedLinkHangsUpTheTtyAndTheApparatusComesBackOnANewOne) {
    const auto link =
        std::filesystem::temp_directory_path() / ("kavro-sim-drop-" + std::to_string(::getpid()));
    SimProcess sim({"--link", link.string(), "--fault", "drop-link=3"});
    ASSERT_FALSE(sim.nextLine().empty());
    {
        Port port(link.string());
        port.write({'x'});
        EXPECT_TRUE(port.hungUp());
    }
    const std::string second = sim.nextLine();
    ASSERT_FALSE(second.empty()); // the new tty, perhaps under the old number
    EXPECT_EQ(std::filesystem::read_symlink(link), second);
    Port again(link.string());
    hello(again);
    again.write({'x'});
    EXPECT_EQ(again.readUntil('x').payload.size(), 64u);
}

TEST(SimTool, RunsStopsCountsAndAbortsInRealTime) {
    SimProcess sim({"--seed", "5"});
    Port port(sim.nextLine());
    hello(port);
    // Gate 0.02 s, target two positions on, single steps.
    port.write({'T', 0x00, 0x02, 0x1B, 0x03, 0x86, 'S', 0x00});
    const auto run = port.readThrough(3);
    EXPECT_EQ(codesOf(run), "666WSWSWS3");
    EXPECT_EQ(run[3].payload, "0384");
    EXPECT_EQ(run[7].payload, "0386");

    // Towards 100 degrees in steps of 10: minutes of travel, unless the stop ends it.
    port.write({0x1B, 0x07, 0xD0, 'S', 0x09});
    port.readUntil('S');
    port.write({'P'});
    EXPECT_EQ(port.readThrough(3).back().code, 3);

    port.write({'H', 'C', 0x00, 0x0A});
    EXPECT_NE(port.readUntil('C').payload, "FFFFFF");
    port.write({'C', 0x27, 0x10, 'e'}); // 100 s, ended at once
    EXPECT_EQ(port.readUntil('C').payload, "FFFFFF");
}

// Each --fault name reaches its own fault: the trace shows it at work.
TEST(SimTool, EachFaultOptionShowsItsFault) {
    struct Case {
        const char* fault;
        std::vector<std::uint8_t> sent;
        const char* traced;
    };
    const Case cases[] = {
        {"silent-hello", {'T', 0x00, 0x32, 'x'}, "(image)"},
        {"drop-link=3", {'x'}, "-- link dropped"},
        {"garbage", {'T', 0x00, 0x32}, "(garbage)"},
        {"cut-payload", {'C', 0x00, 0x01}, "cut short"},
        {"invalid-image", {'x'}, "0FA0"}, // upper limit 4000, high byte first
        {"scalar-fails", {'C', 0x00, 0x01}, "C FFFFFF (count)"},
        {"stop-after=0", {0x1B, 0x03, 0x88, 'S', 0x00}, "(stopped by the apparatus)"},
        {"stop-without-end=0", {0x1B, 0x03, 0x88, 'S', 0x00}, "(stopped by the apparatus)"},
        {"silent-run=1", {0x1B, 0x03, 0x88, 'S', 0x00}, "-- silent"},
    };
    for (const Case& c : cases) {
        SimProcess sim({"--trace", "--fault", c.fault});
        Port port(sim.nextLine());
        port.write(c.sent);
        const std::string trace = sim.errorUpTo(c.traced);
        EXPECT_FALSE(trace.empty()) << c.fault;
        if (c.fault == std::string("silent-hello")) {
            EXPECT_EQ(trace.find("(ack)"), std::string::npos) << trace;
        }
    }
}

TEST(SimTool, AnswerPollRepliesToTheStatusPoll) {
    SimProcess sim({"--trace", "--answer-poll"});
    Port port(sim.nextLine());
    port.write({0x0E});
    EXPECT_FALSE(sim.errorUpTo(" deg)").empty()); // the position, after the ack
}

TEST(SimTool, RefusesBadOptionsWithOneLine) {
    const std::vector<std::vector<std::string>> bad = {
        {"--fault", "bogus"}, {"--fault", "drop-link"}, {"--fault=garbage=2"}, {"--answer-poll=1"},
        {"--seed", "twelve"}, {"--detector-pos", "40"}, {"--radiator", "Au"},  {"--link"},
        {"--whatever"},       {"--thickness", "nan"},
    };
    for (const auto& args : bad) {
        SimProcess sim(args);
        const std::string message = sim.errorOutput();
        EXPECT_EQ(sim.wait(), 2) << args[0];
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        EXPECT_EQ(message.rfind("kavro-sim: ", 0), 0u) << message;
    }
}

} // namespace
} // namespace kavro::test
