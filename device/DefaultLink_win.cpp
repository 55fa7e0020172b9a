#include "device/LinkChoice.h"
#include "link/SerialBackend.h"

namespace kavro {

// The COM ports of FTDI's driver; libftdi1 would need the WinUSB driver, which takes the
// COM port away.
std::unique_ptr<LinkBackend> makeDefaultLinkBackend() {
    return std::make_unique<SerialBackend>();
}

} // namespace kavro
