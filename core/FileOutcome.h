#pragma once

#include <string>

namespace kavro {

// The result of writing a file; an empty error means success.
struct FileOutcome {
    std::string error;
    bool ok() const { return error.empty(); }
    explicit operator bool() const { return ok(); }
};

} // namespace kavro
