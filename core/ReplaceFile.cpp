#include "scan/ReplaceFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kavro {

namespace {

std::string failure(const char* what, const std::string& path, int error) {
    return std::string(what) + " " + path + ": " + std::strerror(error);
}

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes = bytes.subspan(std::size_t(n));
    }
    return true;
}

std::string temporaryPathBeside(const std::string& path) {
    static std::atomic<unsigned> serial{0};
    return path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
}

int openNew(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

} // namespace

TemporaryFile createTemporaryBeside(const std::string& path) {
    TemporaryFile file{temporaryPathBeside(path), {}};
    const int fd = openNew(file.path);
    if (fd < 0)
        file.outcome.error = failure("Cannot write", path, errno);
    else
        ::close(fd);
    return file;
}

FileOutcome renameOver(const std::string& temporaryPath, const std::string& path) {
    if (std::rename(temporaryPath.c_str(), path.c_str()) == 0)
        return {};
    const int error = errno;
    std::remove(temporaryPath.c_str());
    return {failure("Cannot replace", path, error)};
}

FileOutcome replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    const std::string temporaryPath = temporaryPathBeside(path);
    const int fd = openNew(temporaryPath);
    if (fd < 0)
        return {failure("Cannot write", path, errno)};
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    int error = errno;
    const bool closed = ::close(fd) == 0;
    if (written && !closed)
        error = errno;
    if (!written || !closed) {
        std::remove(temporaryPath.c_str());
        return {failure("Cannot write", path, error)};
    }
    return renameOver(temporaryPath, path);
}

} // namespace kavro
