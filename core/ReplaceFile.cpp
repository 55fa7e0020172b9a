#include "core/ReplaceFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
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

// A file kept elsewhere through a symbolic link stays there; a dangling link is replaced.
std::string resolvedTarget(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(path, ec))) {
        const fs::path target = fs::canonical(path, ec);
        if (!ec)
            return target.string();
    }
    return path;
}

std::string temporaryPathBeside(const std::string& target) {
    static std::atomic<unsigned> serial{0};
    return target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
}

// The temporary file, open for writing.
int openTemporary(TemporaryFile& file, const std::string& path) {
    file.shownPath = path;
    file.target = resolvedTarget(path);
    file.path = temporaryPathBeside(file.target);
    const int fd = ::open(file.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        file.outcome.error = failure("Cannot write", path, errno);
    return fd;
}

// Only at the end, so a writer that reopens the file is not stopped by a read-only mode.
bool takeOverMode(const TemporaryFile& file) {
    struct stat old {};
    if (::stat(file.target.c_str(), &old) != 0)
        return errno == ENOENT; // a new file keeps the umask's mode
    return ::chmod(file.path.c_str(), old.st_mode & 07777) == 0;
}

// On disk before the rename, whoever wrote it: a crash right after must not leave an empty
// file in place of the old one.
bool flushToDisk(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

} // namespace

TemporaryFile createTemporaryBeside(const std::string& path) {
    TemporaryFile file;
    const int fd = openTemporary(file, path);
    if (fd >= 0)
        ::close(fd);
    return file;
}

FileOutcome checkReplaceable(const std::string& path) {
    if (path.empty())
        return {"No file name given"};
    TemporaryFile probe = createTemporaryBeside(path);
    if (!probe.outcome)
        return probe.outcome;
    std::remove(probe.path.c_str());
    std::error_code ec;
    if (std::filesystem::is_directory(probe.target, ec))
        return {failure("Cannot write", path, EISDIR)};
    return {};
}

FileOutcome renameOver(const TemporaryFile& temporary) {
    if (flushToDisk(temporary.path) && takeOverMode(temporary) &&
        std::rename(temporary.path.c_str(), temporary.target.c_str()) == 0)
        return {};
    const int error = errno;
    std::remove(temporary.path.c_str());
    return {failure("Cannot replace", temporary.shownPath, error)};
}

FileOutcome replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    TemporaryFile temporary;
    const int fd = openTemporary(temporary, path);
    if (fd < 0)
        return temporary.outcome;
    const bool written = writeAll(fd, bytes);
    int error = errno;
    const bool closed = ::close(fd) == 0;
    if (written && !closed)
        error = errno;
    if (!written || !closed) {
        std::remove(temporary.path.c_str());
        return {failure("Cannot write", path, error)};
    }
    return renameOver(temporary);
}

} // namespace kavro
