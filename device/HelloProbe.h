#pragma once

#include "core/Clock.h"
#include "link/LinkBackend.h"

#include <string>

namespace kavro {

// What a converter answered when greeted as the control thread greets it.
struct HelloAnswer {
    bool opened = false;
    bool answered = false; // the hello was acknowledged
    std::string marker;    // the settings image's marker ("WW" when valid), if it came
    LinkError openError;   // why the open failed
};

// Opens the converter with this description, resets the apparatus, sends the hello and
// reads the settings image; changes nothing on the apparatus. Takes a few seconds.
HelloAnswer tryHello(LinkBackend& backend, const std::string& description, Clock& clock);

} // namespace kavro
