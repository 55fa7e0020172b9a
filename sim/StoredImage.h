#pragma once

#include "sim/Physics.h"

#include <array>
#include <cstdint>
#include <string>

namespace kavro {

// The apparatus's 64-byte memory for the host's settings, kept in the host's memory order
// (as written with X: every multi-byte field low byte first). With an eeprom file it
// survives a restart: loaded at construction, saved on every commit.
class StoredImage {
public:
    using Bytes = std::array<std::uint8_t, 64>;

    // Throws std::runtime_error when the file exists but is not a 64-byte image.
    explicit StoredImage(std::string eepromFile);

    const Bytes& bytes() const { return bytes_; }
    // As the apparatus sends it: the five words of bytes 0-9 high byte first.
    Bytes wireOrder() const;
    // Replaces the image; an empty text, or why the eeprom file could not be written (the
    // image is kept in memory all the same).
    std::string commit(const Bytes& image);
    // Wrong marker and upper limit 4000, in memory only.
    void corrupt();

    // Arm limits and position the stored image declares, where the image is valid.
    int lowerLimit() const;
    int upperLimit() const;
    int lastPosition() const;
    // The bench set-up the host last wrote (radiator, filter and its thickness, detector
    // position); the tube current is not in the image and stays as given.
    PhysicalSetup physicalSetup(double tubeCurrentUa) const;

    static Bytes defaults();

private:
    bool limitsValid() const;
    std::uint16_t word(std::size_t offset) const;

    std::string file_;
    Bytes bytes_;
};

} // namespace kavro
