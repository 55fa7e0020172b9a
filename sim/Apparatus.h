#pragma once

#include "core/Clock.h"
#include "sim/Physics.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kavro {

// Faults the simulated apparatus can be told to show; each is off by default. The ones
// that break the link or the image fire once and switch themselves off (dropLinkAfterBytes
// back to -1, cutPayload and invalidImage back to false), so the host can recover.
struct ApparatusFaults {
    bool silentHello = false;           // never acknowledges the hello (nor anything else)
    long dropLinkAfterBytes = -1;       // the link fails after this many bytes sent to the host
    bool garbageBetweenReplies = false; // stray bytes not in the reply table between replies
    bool cutPayload = false;            // the next payload with digits is cut short, then silence
    bool invalidImage = false; // the stored image starts out invalid (marker, upper limit 4000)
    // The next this many images are sent with one byte (the marker's first unless told)
    // changed on the way, each time differently; the stored image stays as it is.
    int damagedImageReplies = 0;
    std::size_t damagedImageByte = 54;
    bool scalarCountFails = false; // every scalar count answers C FFFFFF
    long stopAfterSteps = -1;      // the apparatus stops every run itself (m) after this many steps
    long stopWithoutEndAfterSteps = -1; // the same, with m and no end of run (3) after it
    // Falls silent after this many steps of a run, as if it hung, until the host opens the
    // port again; fires once.
    long silentAfterSteps = -1;
};

struct ApparatusOptions {
    std::uint64_t seed = 1;
    PhysicsOptions physics;
    ApparatusFaults faults;
    std::string eepromFile; // empty: the image lives only in memory
    // Answers the status poll (0x0E), after its acknowledgement, with a status reply: the
    // tube current, the counting rate and the arm position.
    bool answerStatusPoll = false;
};

// The apparatus side of the byte protocol and the physics behind its counting rates.
// It is driven by time: the host's bytes arrive at a time, the apparatus runs up to a
// time, and its reply bytes become ready at the times the real one would send them. Its
// clock starts at the first time it is given.
//
// The bench set-up (radiator, filter, filter thickness, detector position) is never sent
// by the host; the apparatus takes it from the settings image the host commits (X then !)
// and from the setters below, whichever came last. The tube current is a knob on the
// apparatus: only the setter changes it.
class Apparatus {
public:
    // Throws std::runtime_error when the eeprom file exists but cannot be read as an image.
    explicit Apparatus(ApparatusOptions options = {});
    ~Apparatus();
    Apparatus(const Apparatus&) = delete;
    Apparatus& operator=(const Apparatus&) = delete;

    // Bytes from the host, arriving at time t (the apparatus is first run up to t).
    void receive(const std::uint8_t* data, std::size_t count, Millis t);
    // Runs the apparatus up to time t: steps of runs, counts, idle reports.
    void advanceTo(Millis t);
    // When the next reply byte will be ready if no further bytes arrive; nullopt if none
    // will ever come without input.
    std::optional<Millis> nextOutputAt() const;
    // Reply bytes ready now, in order.
    std::size_t pendingOutput() const;
    std::size_t takeOutput(std::uint8_t* buffer, std::size_t max);

    // The drop fault fired: the host's port fails until it is reopened.
    bool linkDropped() const;
    // The host opened the port (again): ends a dropped link, forgets half-read commands.
    // Until the first opening, and from a closing to the next opening, the apparatus runs
    // on but its replies go nowhere and the faults of the line wait for a host.
    void hostConnected(Millis t);
    void hostDisconnected(Millis t);
    // The apparatus loses its power at t and gets it back at t + offFor: nothing it would
    // send meanwhile leaves it, nothing sent to it arrives, and it starts again as after a
    // reset (no run, default gate, HV and speaker off); the arm stays where it stopped.
    void powerLoss(Millis t, Millis offFor);

    // Every byte the host has sent, in order (tests assert on it).
    const std::vector<std::uint8_t>& received() const;
    ApparatusFaults& faults();
    // Called with one line per decoded command or reply, for --trace.
    void setTrace(std::function<void(const std::string&)> trace);

    void setRadiator(int index);
    void setFilter(int index);
    void setFilterThickness(double mm);
    void setDetectorPos(int index);
    void setTubeCurrent(int microamperes);
    const PhysicalSetup& physicalSetup() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace kavro
