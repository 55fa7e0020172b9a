#include "link/LinkError.h"

namespace kavro {

// Windows' own words: the FTDI driver and its COM port in Device Manager.
std::string remedyFor(const LinkError& error) {
    switch (error.kind) {
    case LinkError::Kind::NotFound:
        return "Check that the apparatus is switched on and its USB cable plugged in: Device "
               "Manager lists the converter under \"Ports (COM & LPT)\" as \"USB Serial Port "
               "(COMn)\" once Windows has installed its FTDI driver; 'kavro-cli doctor' lists "
               "the ports this computer sees.";
    case LinkError::Kind::PermissionDenied:
    case LinkError::Kind::Busy:
        return "Another program holds the COM port (Windows does not say which): close "
               "other measuring or terminal programs and other kavro windows, or unplug the "
               "converter and plug it in again.";
    case LinkError::Kind::Gone:
        return "Plug the converter in again and check its cable; kavro finds it again by "
               "itself.";
    case LinkError::Kind::None:
    case LinkError::Kind::InUse: // the message names the program to end
    case LinkError::Kind::Other:
        break;
    }
    return {};
}

} // namespace kavro
