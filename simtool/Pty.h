#pragma once

#include <string>

namespace kavro {

// A pseudo-terminal whose far end the host program opens as its serial port. Both ends
// are raw: no XON/XOFF, no CR translation, no echo.
class Pty {
public:
    // Throws std::system_error when no pseudo-terminal can be had.
    Pty();
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    int master() const { return master_; }
    const std::string& path() const { return path_; }
    // True while some process has the far end open.
    bool clientPresent() const;

private:
    int master_ = -1;
    std::string path_;
};

// A symlink to a path that replaces an earlier symlink of that name and is removed on
// destruction, unless something else has taken the name meanwhile.
class StableLink {
public:
    // Throws std::system_error when the link cannot be made.
    StableLink(std::string name, std::string target);
    ~StableLink();
    StableLink(const StableLink&) = delete;
    StableLink& operator=(const StableLink&) = delete;

private:
    std::string name_;
    std::string target_;
};

} // namespace kavro
