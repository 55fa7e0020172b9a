#include "simtool/Pty.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <stdlib.h>
#include <system_error>
#include <termios.h>
#include <unistd.h>

namespace kavro {

namespace {

[[noreturn]] void fail(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

} // namespace

Pty::Pty() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master_ < 0)
        fail("posix_openpt");
    if (grantpt(master_) != 0 || unlockpt(master_) != 0) {
        ::close(master_);
        fail("grantpt/unlockpt");
    }
    char name[128];
    if (ptsname_r(master_, name, sizeof name) != 0) {
        ::close(master_);
        fail("ptsname");
    }
    path_ = name;
    // Raw once for good: the settings belong to the far end and outlive its reopening.
    termios t{};
    tcgetattr(master_, &t);
    cfmakeraw(&t);
    tcsetattr(master_, TCSANOW, &t);
    // Until the far end has been opened and closed once, the master shows no hang-up, so
    // "no client" could not be told from "a silent client".
    const int far = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (far >= 0)
        ::close(far);
}

Pty::~Pty() {
    ::close(master_);
}

bool Pty::clientPresent() const {
    pollfd p{master_, POLLIN, 0};
    return ::poll(&p, 1, 0) >= 0 && !(p.revents & POLLHUP);
}

StableLink::StableLink(std::string name, std::string target)
    : name_(std::move(name)), target_(std::move(target)) {
    // Only a link (a stale one from an earlier run) is replaced, never a user's file.
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(name_, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_symlink(status)) {
        errno = EEXIST;
        fail(name_ + " exists and is not a symlink");
    }
    const std::string temporary = name_ + ".new-" + std::to_string(::getpid());
    ::unlink(temporary.c_str());
    if (::symlink(target_.c_str(), temporary.c_str()) != 0)
        fail("cannot make the link " + temporary);
    if (::rename(temporary.c_str(), name_.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        errno = error;
        fail("cannot make the link " + name_);
    }
}

StableLink::~StableLink() {
    std::error_code ec;
    if (std::filesystem::read_symlink(name_, ec) == target_ && !ec)
        ::unlink(name_.c_str());
}

} // namespace kavro
