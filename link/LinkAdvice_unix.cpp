#include "link/LinkError.h"

namespace kavro {

std::string remedyFor(const LinkError& error) {
    switch (error.kind) {
    case LinkError::Kind::NotFound:
        return "Check that the apparatus is switched on and its USB cable plugged in; "
               "'kavro-cli doctor' lists the converters this computer sees.";
    case LinkError::Kind::PermissionDenied:
        return "Install kavro's udev rule (60-kavro.rules, part of the kavro package) and plug "
               "the converter in again, or join the dialout group: 'sudo usermod -aG dialout "
               "$USER', then log out and in again.";
    case LinkError::Kind::Busy:
        return "End the program that holds the converter. brltty claims FTDI converters: "
               "'sudo systemctl mask brltty-udev.service' or 'sudo apt remove brltty'; "
               "ModemManager leaves it alone once kavro's udev rule is installed.";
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
