#include "device/LinkChoice.h"
#include "link/AutoBackend.h"

namespace kavro {

std::unique_ptr<LinkBackend> makeDefaultLinkBackend() {
    return std::make_unique<AutoBackend>();
}

} // namespace kavro
