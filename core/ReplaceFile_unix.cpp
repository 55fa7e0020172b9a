#include "core/ReplaceFile.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <optional>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace kavro {

namespace {

std::string failure(const char* what, const std::string& path, int error) {
    return std::string(what) + " " + path + ": " + std::strerror(error);
}

// A path taken apart into its components, with no symbolic link left in it.
struct Components {
    bool absolute = false;
    std::vector<std::string> names;

    std::string joined(std::size_t count) const {
        std::string path = absolute ? "/" : "";
        for (std::size_t i = 0; i < count; ++i)
            path += (i > 0 ? "/" : "") + names[i];
        return path.empty() ? "." : path;
    }
    std::string folder() const { return joined(names.size() - 1); }
    std::string whole() const { return joined(names.size()); }
};

std::deque<std::string> split(const std::string& path) {
    std::deque<std::string> names;
    std::size_t start = 0;
    while (start <= path.size()) {
        const auto slash = std::min(path.find('/', start), path.size());
        if (slash > start)
            names.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return names;
}

// The kernel's protected_symlinks rule: in a sticky folder anyone may write (/tmp), a link is
// followed only when it belongs to the user or to the folder's owner; anyone else's link
// could point the write into the user's own files, or lead it into a folder of the user's.
bool mayFollow(const std::string& folder, const struct stat& linkStatus) {
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0)
        return false;
    const bool shared = (status.st_mode & S_ISVTX) && (status.st_mode & S_IWOTH);
    return !shared || linkStatus.st_uid == ::geteuid() || linkStatus.st_uid == status.st_uid;
}

struct Target {
    Components where; // the file's folder and name, every link resolved
    std::string error;
};

// Resolves `path` one component at a time, following each link (in a folder's place as much
// as in the file's) only under the rule above. A link left dangling in the file's place is
// the target itself, and is refused as no regular file.
Target resolveTarget(const std::string& path) {
    constexpr int maximumHops = 40; // the kernel's own limit
    Target target;
    Components& done = target.where;
    done.absolute = path.starts_with('/');
    std::deque<std::string> pending = split(path);
    std::optional<Components> finalLink;
    int hops = 0;
    while (!pending.empty()) {
        const std::string name = std::move(pending.front());
        pending.pop_front();
        if (name == ".")
            continue;
        if (name == "..") {
            if (!done.names.empty() && done.names.back() != "..")
                done.names.pop_back();
            else if (!done.absolute)
                done.names.push_back(name);
            continue;
        }
        const std::string folder = done.whole();
        done.names.push_back(name);
        struct stat status {};
        if (::lstat(done.whole().c_str(), &status) != 0) {
            if (pending.empty() && finalLink && errno == ENOENT)
                done = *finalLink;
            continue; // a missing folder answers when it is opened
        }
        if (!S_ISLNK(status.st_mode))
            continue;
        if (++hops > maximumHops)
            return {{}, failure("Cannot write", path, ELOOP)};
        if (!mayFollow(folder, status))
            return {{},
                    path +
                        (pending.empty() ? " is another user's link in a shared folder"
                                         : " leads through another user's link in a "
                                           "shared folder") +
                        ": not followed"};
        std::string next(std::size_t(status.st_size) + 1, '\0');
        const ssize_t length = ::readlink(done.whole().c_str(), next.data(), next.size());
        if (length < 0 || std::size_t(length) >= next.size())
            return {{}, failure("Cannot write", path, length < 0 ? errno : ENAMETOOLONG)};
        next.resize(std::size_t(length));
        if (pending.empty() && !finalLink)
            finalLink = done;
        done.names.pop_back();
        if (next.starts_with('/')) {
            done.absolute = true;
            done.names.clear();
        }
        const auto inner = split(next);
        pending.insert(pending.begin(), inner.begin(), inner.end());
    }
    if (done.names.empty() || done.names.back() == "..")
        return {{}, failure("Cannot write", path, EISDIR)};
    return target;
}

// Opens `folder` as a handle for the calls below, refusing any link on the way: the path was
// resolved above, so a link now means it was changed meanwhile.
int openFolder(const Components& where) {
    const std::string folder = where.folder();
    open_how how{};
    how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS;
    const long fd = ::syscall(SYS_openat2, AT_FDCWD, folder.c_str(), &how, sizeof how);
    if (fd >= 0 || (errno != ENOSYS && errno != EPERM && errno != E2BIG))
        return int(fd);
    // Kernels before 5.6, or a sandbox that forbids the call: the same, a component at a time.
    int at = ::open(where.absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (std::size_t i = 0; at >= 0 && i + 1 < where.names.size(); ++i) {
        const int next =
            ::openat(at, where.names[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int error = errno;
        ::close(at);
        errno = error;
        at = next;
    }
    return at;
}

// Checked by mode, as cp and editors do: root passes the kernel's own permission check.
bool writeProtected(int folder, const std::string& name, const struct stat& status) {
    if (::geteuid() == 0)
        return (status.st_mode & 0222) == 0;
    return ::faccessat(folder, name.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

// Why the file `name` in `folder` must not be replaced; empty when it may.
std::string refusal(const std::string& shownPath, int folder, const std::string& name) {
    struct stat status {};
    if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return {}; // a new file; its folder answers when the temporary file is made
    if (S_ISDIR(status.st_mode))
        return failure("Cannot write", shownPath, EISDIR);
    if (!S_ISREG(status.st_mode))
        return shownPath + " is not a regular file";
    if (writeProtected(folder, name, status))
        return shownPath + " is write-protected";
    return {};
}

constexpr std::string_view temporaryMark = ".tmp";

std::string temporaryNameFor(const std::string& name) {
    static std::atomic<unsigned> serial{0};
    return name + std::string(temporaryMark) + std::to_string(::getpid()) + "-" +
           std::to_string(serial++);
}

// The process that made a temporary file called NAME.tmp<pid>-<serial>; 0 for any other name.
pid_t temporaryFileMaker(std::string_view name) {
    const auto mark = name.rfind(temporaryMark);
    if (mark == std::string_view::npos || mark == 0)
        return 0;
    const char* const end = name.data() + name.size();
    const char* at = name.data() + mark + temporaryMark.size();
    pid_t pid = 0;
    unsigned serial = 0;
    auto read = std::from_chars(at, end, pid);
    if (read.ec != std::errc{} || read.ptr == at || read.ptr == end || *read.ptr != '-')
        return 0;
    at = read.ptr + 1;
    read = std::from_chars(at, end, serial);
    if (read.ec != std::errc{} || read.ptr == at || read.ptr != end || pid <= 0)
        return 0;
    return pid;
}

// Our own temporary files that a killed save left behind: named as ours, a regular file of
// this user's, and the process that made it gone. Nothing else is touched.
void removeStaleTemporaryFilesIn(int folder) {
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return;
    DIR* entries = ::fdopendir(listing);
    if (!entries) {
        ::close(listing);
        return;
    }
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(entries)) {
        const pid_t maker = temporaryFileMaker(entry->d_name);
        if (maker == 0 || maker == ::getpid() || ::kill(maker, 0) == 0 || errno != ESRCH)
            continue;
        struct stat status {};
        if (::fstatat(listing, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode) && status.st_uid == ::geteuid())
            stale.emplace_back(entry->d_name);
    }
    for (const std::string& name : stale)
        ::unlinkat(listing, name.c_str(), 0);
    ::closedir(entries);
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
bool takeOverOwnership(int fd, int folder, const std::string& name) {
    struct stat old {};
    if (::fstatat(folder, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT; // a new file keeps the umask's mode
    if (::geteuid() == 0 && ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return false;
    return ::fchmod(fd, old.st_mode & 07777) == 0;
}

// The rename itself on disk, so the new name survives a power cut; a folder that cannot be
// synced (some network file systems) does not undo a replacement already made.
void syncFolder(int folder) {
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
    if (!target.error.empty()) {
        outcome_ = {target.error};
        return;
    }
    const int folder = openFolder(target.where);
    if (folder < 0) {
        outcome_ = {failure("Cannot write", path, errno)};
        return;
    }
    folderHandle_ = folder;
    target_ = target.where.names.back();
    if (const std::string refused = refusal(path, folder, target_); !refused.empty()) {
        outcome_ = {refused};
        discard();
        return;
    }
    removeStaleTemporaryFilesIn(folder);
    temporary_ = temporaryNameFor(target_);
    const int fd = ::openat(folder, temporary_.c_str(),
                            O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    handle_ = fd;
    if (fd < 0) {
        outcome_ = {failure("Cannot write", path, errno)};
        temporary_.clear();
        discard();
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
        ::unlinkat(int(folderHandle_), temporary_.c_str(), 0);
    temporary_.clear();
    if (folderHandle_ >= 0)
        ::close(int(folderHandle_));
    folderHandle_ = -1;
}

FileOutcome ReservedFile::commit(std::span<const std::uint8_t> bytes) {
    if (!outcome_)
        return outcome_;
    const int fd = int(handle_);
    const int folder = int(folderHandle_);
    if (fd < 0 || folder < 0)
        return {failure("Cannot write", shownPath_, EBADF)};
    // Each step's own error, read before anything else can change errno.
    const auto failed = [&](const char* what) {
        const int error = errno;
        discard();
        return FileOutcome{failure(what, shownPath_, error)};
    };
    if (!writeAllAt(fd, bytes) || ::ftruncate(fd, off_t(bytes.size())) != 0 || ::fsync(fd) != 0 ||
        !takeOverOwnership(fd, folder, target_))
        return failed("Cannot write");
    handle_ = -1;
    if (::close(fd) != 0)
        return failed("Cannot write");
    if (::renameat(folder, temporary_.c_str(), folder, target_.c_str()) != 0)
        return failed("Cannot replace");
    temporary_.clear();
    syncFolder(folder);
    discard();
    return {};
}

void removeStaleTemporaryFiles(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    removeStaleTemporaryFilesIn(fd);
    ::close(fd);
}

} // namespace kavro
