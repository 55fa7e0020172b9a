#include "link/LinkError.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace kavro {

LinkError errnoLinkError(int error, std::string device) {
    LinkError result;
    switch (error) {
    case ENOENT:
    case ENXIO:
        result.kind = LinkError::Kind::NotFound;
        break;
    case EACCES:
    case EPERM:
        result.kind = LinkError::Kind::PermissionDenied;
        break;
    case EBUSY:
        result.kind = LinkError::Kind::Busy;
        break;
    case ENODEV:
    case EIO:
        result.kind = LinkError::Kind::Gone;
        break;
    default:
        result.kind = LinkError::Kind::Other;
        break;
    }
    result.device = std::move(device);
    result.detail = std::strerror(error);
    return result;
}

std::string describeLinkError(const LinkError& error) {
    // strerror's own words where they say more than ours ("No such device or address").
    const auto detailAfter = [&](const std::string& ours) {
        const bool same = std::equal(ours.begin(), ours.end(), error.detail.begin(),
                                     error.detail.end(), [](char a, char b) {
                                         return std::tolower(static_cast<unsigned char>(a)) ==
                                                std::tolower(static_cast<unsigned char>(b));
                                     });
        return ours + (error.detail.empty() || same ? "" : " (" + error.detail + ")");
    };
    switch (error.kind) {
    case LinkError::Kind::None:
        return {};
    case LinkError::Kind::NotFound:
        return error.device + ": " + detailAfter("not found");
    case LinkError::Kind::PermissionDenied:
        return error.device + ": " + detailAfter("permission denied");
    case LinkError::Kind::Busy:
        return error.device + ": " +
               detailAfter(error.holder.empty() ? "busy, another program or driver holds it"
                                                : "busy, " + error.holder + " holds it");
    case LinkError::Kind::InUse:
        return error.device + " is in use by " +
               (error.holder.empty() ? std::string("another program") : error.holder);
    case LinkError::Kind::Gone:
        return error.device + ": " + detailAfter("the converter went away during use (unplugged?)");
    case LinkError::Kind::Other:
        break;
    }
    return error.device + ": " + error.detail;
}

} // namespace kavro
