#include "core/MemoryFile.h"

#include <sys/mman.h>
#include <unistd.h>

namespace kavro {

MemoryFile::MemoryFile() : handle_(::memfd_create("kavro-file", MFD_CLOEXEC)) {}

MemoryFile::~MemoryFile() {
    if (handle_ >= 0)
        ::close(int(handle_));
}

std::string MemoryFile::path() const {
    return handle_ < 0 ? std::string() : "/proc/self/fd/" + std::to_string(handle_);
}

std::optional<std::vector<std::uint8_t>> MemoryFile::bytes() const {
    const int fd = int(handle_);
    if (fd < 0)
        return std::nullopt;
    const off_t size = ::lseek(fd, 0, SEEK_END);
    if (size < 0)
        return std::nullopt;
    std::vector<std::uint8_t> written(static_cast<std::size_t>(size));
    std::size_t done = 0;
    while (done < written.size()) {
        const ssize_t n = ::pread(fd, written.data() + done, written.size() - done, off_t(done));
        if (n <= 0)
            return std::nullopt;
        done += std::size_t(n);
    }
    return written;
}

} // namespace kavro
