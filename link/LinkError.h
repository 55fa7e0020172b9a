#pragma once

#include <string>

namespace kavro {

// Why the last open, read or write of a backend failed, in the backend's own terms (an
// errno or a libusb error), so a program can tell the user where to look.
struct LinkError {
    enum class Kind {
        None,
        NotFound,         // no such device, or none described as asked
        PermissionDenied, // the user may not open it
        Busy,             // another program or driver holds it
        InUse,            // another kavro session holds its lock: refused at once
        Gone,             // it went away while in use (unplugged)
        Other,
    };
    Kind kind = Kind::None;
    std::string device; // the tty path or "USB bus B device D"
    std::string detail; // the system's own text: strerror, libusb's or libftdi1's message
    // Busy, InUse: the program holding the device ("brltty (pid 812)"), if known
    std::string holder;

    explicit operator bool() const { return kind != Kind::None; }
};

LinkError errnoLinkError(int error, std::string device);

// "/dev/ttyUSB0: permission denied (Permission denied)" and the like, one line.
std::string describeLinkError(const LinkError& error);
// What the user can do about it, one or two sentences; empty where there is nothing to say.
std::string remedyFor(const LinkError& error);

} // namespace kavro
