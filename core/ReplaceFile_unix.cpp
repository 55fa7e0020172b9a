#include "core/ReplaceFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kavro {

namespace {

std::string failure(const char* what, const std::string& path, int error) {
    return std::string(what) + " " + path + ": " + std::strerror(error);
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The kernel's protected_symlinks rule: in a sticky folder anyone may write (/tmp), a link is
// followed only when it belongs to the user or to the folder's owner; anyone else's link
// could point the write into the user's own files.
bool mayFollow(const std::string& link, const struct stat& linkStatus) {
    struct stat folder {};
    if (::stat(folderOf(link).c_str(), &folder) != 0)
        return false;
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return !shared || linkStatus.st_uid == ::geteuid() || linkStatus.st_uid == folder.st_uid;
}

struct Target {
    std::string path; // where the file is replaced
    std::string error;
};

// Follows the links at `path` hop by hop, each under the rule above. A dangling link is
// replaced itself.
Target resolveTarget(const std::string& path) {
    constexpr int maximumHops = 40; // the kernel's own limit
    std::string current = path;
    for (int hop = 0; hop < maximumHops; ++hop) {
        struct stat status {};
        if (::lstat(current.c_str(), &status) != 0)
            return {hop > 0 && errno == ENOENT ? path : current, {}};
        if (!S_ISLNK(status.st_mode))
            return {current, {}};
        if (!mayFollow(current, status))
            return {{}, path + " is another user's link in a shared folder: not followed"};
        std::string next(std::size_t(status.st_size) + 1, '\0');
        const ssize_t length = ::readlink(current.c_str(), next.data(), next.size());
        if (length < 0 || std::size_t(length) >= next.size())
            return {{}, failure("Cannot write", path, length < 0 ? errno : ENAMETOOLONG)};
        next.resize(std::size_t(length));
        current = next.starts_with('/') ? next : folderOf(current) + "/" + next;
    }
    return {{}, failure("Cannot write", path, ELOOP)};
}

// Checked by mode, as cp and editors do: root passes the kernel's own permission check.
bool writeProtected(const std::string& target, const struct stat& status) {
    if (::geteuid() == 0)
        return (status.st_mode & 0222) == 0;
    return ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

// Why the file at `target` (links resolved) must not be replaced; empty when it may.
std::string refusal(const std::string& shownPath, const std::string& target) {
    struct stat status {};
    if (::lstat(target.c_str(), &status) != 0)
        return {}; // a new file; its folder answers when the temporary file is made
    if (S_ISDIR(status.st_mode))
        return failure("Cannot write", shownPath, EISDIR);
    if (!S_ISREG(status.st_mode))
        return shownPath + " is not a regular file";
    if (writeProtected(target, status))
        return shownPath + " is write-protected";
    return {};
}

std::string temporaryPathBeside(const std::string& target) {
    static std::atomic<unsigned> serial{0};
    return target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
}

bool writeAllAt(int fd, std::span<const std::uint8_t> bytes) {
    off_t offset = 0;
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        bytes = bytes.subspan(std::size_t(n));
        offset += n;
    }
    return true;
}

// The replaced file's mode (and, for root, its owner) carry over to the new one.
bool takeOverOwnership(int fd, const std::string& target) {
    struct stat old {};
    if (::stat(target.c_str(), &old) != 0)
        return errno == ENOENT; // a new file keeps the umask's mode
    if (::geteuid() == 0 && ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return false;
    return ::fchmod(fd, old.st_mode & 07777) == 0;
}

// The rename itself on disk, so the new name survives a power cut; a folder that cannot be
// synced (some network file systems) does not undo a replacement already made.
void syncFolder(const std::string& file) {
    const int fd = ::open(folderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

ReservedFile::ReservedFile(const std::string& path, std::size_t bytes) : shownPath_(path) {
    if (path.empty()) {
        outcome_ = {"No file name given"};
        return;
    }
    Target target = resolveTarget(path);
    if (target.error.empty())
        target.error = refusal(path, target.path);
    if (!target.error.empty()) {
        outcome_ = {target.error};
        return;
    }
    target_ = target.path;
    temporary_ = temporaryPathBeside(target_);
    const int fd =
        ::open(temporary_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    handle_ = fd;
    if (fd < 0) {
        outcome_ = {failure("Cannot write", path, errno)};
        temporary_.clear();
        return;
    }
    if (bytes == 0)
        return;
    const int reserved = ::posix_fallocate(fd, 0, off_t(bytes));
    if (reserved != 0 && reserved != EOPNOTSUPP) {
        outcome_ = {failure("Cannot write", path, reserved)};
        discard();
    }
}

void ReservedFile::discard() {
    if (handle_ >= 0)
        ::close(int(handle_));
    handle_ = -1;
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
    temporary_.clear();
}

FileOutcome ReservedFile::commit(std::span<const std::uint8_t> bytes) {
    if (!outcome_)
        return outcome_;
    const int fd = int(handle_);
    if (fd < 0)
        return {failure("Cannot write", shownPath_, EBADF)};
    // Each step's own error, read before anything else can change errno.
    const auto failed = [&](const char* what) {
        const int error = errno;
        discard();
        return FileOutcome{failure(what, shownPath_, error)};
    };
    if (!writeAllAt(fd, bytes) || ::ftruncate(fd, off_t(bytes.size())) != 0 || ::fsync(fd) != 0 ||
        !takeOverOwnership(fd, target_))
        return failed("Cannot write");
    handle_ = -1;
    if (::close(fd) != 0)
        return failed("Cannot write");
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0)
        return failed("Cannot replace");
    temporary_.clear();
    syncFolder(target_);
    return {};
}

} // namespace kavro
