/*
 * Fills the buffer from the kernel, looping because getrandom may deliver fewer bytes than asked.
 */
#include "share/ShareSecret.h"

#include <cerrno>
#include <stdexcept>
#include <sys/random.h>

namespace kavro {

void systemRandomBytes(std::span<std::uint8_t> into) {
    std::size_t got = 0;
    while (got < into.size()) {
        const ssize_t n = getrandom(into.data() + got, into.size() - got, 0);
        // A signal interrupted the call: `got` is unchanged, so the same request is repeated.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw std::runtime_error("no random numbers for the page's secret");
        got += std::size_t(n);
    }
}

} // namespace kavro
