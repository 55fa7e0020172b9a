#include "core/ReadFile.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kavro {

ReadOutcome readWholeFile(const std::string& path, std::size_t limit) {
    ReadOutcome result;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        result.error = "Cannot open " + path + ": " + std::strerror(errno);
        return result;
    }
    std::array<std::uint8_t, 65536> chunk;
    ssize_t n;
    while ((n = ::read(fd, chunk.data(), chunk.size())) != 0) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result.error = "Cannot read " + path + ": " + std::strerror(errno);
            break;
        }
        result.bytes.insert(result.bytes.end(), chunk.begin(), chunk.begin() + n);
        if (result.bytes.size() > limit) {
            result.tooLarge = true;
            break;
        }
    }
    ::close(fd);
    return result;
}

} // namespace kavro
