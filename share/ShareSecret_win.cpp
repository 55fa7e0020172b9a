/*
 * Fills the buffer in one call to the Windows generator; the system-preferred flag requires the
 * null algorithm handle.
 */
#include "share/ShareSecret.h"

#include <stdexcept>
#include <windows.h>

#include <bcrypt.h>

namespace kavro {

void systemRandomBytes(std::span<std::uint8_t> into) {
    if (!BCRYPT_SUCCESS(::BCryptGenRandom(nullptr, into.data(), ULONG(into.size()),
                                          BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
        throw std::runtime_error("no random numbers for the page's secret");
}

} // namespace kavro
