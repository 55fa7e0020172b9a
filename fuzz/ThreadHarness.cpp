#include "ThreadHarness.h"

#include "FuzzFolder.h"
#include "control/OperatorPort.h"
#include "control/QuietWindowProcs.h"
#include "control/TRS.h"
#include "core/Clock.h"
#include "link/D2XXUnit.h"

#include <array>
#include <functional>
#include <memory>

namespace kavro::fuzz {

namespace {

struct Actors {
    OperatorPort& port;
    TRS& trs;
    ScriptedLine& line;
};

// What the windows and the operator may do between passes, each with one parameter byte.
const std::array<std::function<void(Actors&, std::uint8_t)>, 27> actions{{
    [](Actors& a, std::uint8_t) { a.port.postStartScan(); },
    [](Actors& a, std::uint8_t) { a.port.postStop(); },
    [](Actors& a, std::uint8_t p) { a.port.postPause(p & 1); },
    [](Actors& a, std::uint8_t) { a.port.postScalarCount(); },
    [](Actors& a, std::uint8_t) { a.port.postEndScalarWait(); },
    [](Actors& a, std::uint8_t p) { a.port.postMove(p * 16); },
    [](Actors& a, std::uint8_t) { a.port.postCoarseCalibration(); },
    [](Actors& a, std::uint8_t p) { a.port.postHvSwitch(p & 1); },
    [](Actors& a, std::uint8_t p) { a.port.postSpeaker(p & 1); },
    [](Actors& a, std::uint8_t p) { a.port.postDwell(p); },
    [](Actors& a, std::uint8_t p) {
        a.port.postAngularStep(std::array{1, 2, 4, 10}[p % 4]);
    },
    [](Actors& a, std::uint8_t p) { a.port.postArmRange(p * 8, 3600 - p * 4); },
    [](Actors& a, std::uint8_t p) { a.port.postDeclarePosition(p * 16); },
    [](Actors& a, std::uint8_t p) { a.port.postHv({p}); },
    [](Actors& a, std::uint8_t p) { a.port.postHvLimit({p}); },
    [](Actors& a, std::uint8_t p) { a.port.postHvLimitOn(p & 1); },
    [](Actors& a, std::uint8_t p) { a.port.postCountTime(p * 10); },
    [](Actors& a, std::uint8_t p) { a.port.postAutoCoarse(p & 1); },
    [](Actors& a, std::uint8_t p) { a.port.postRangeChoice(p % 11); },
    [](Actors& a, std::uint8_t p) { a.port.postFilterThickness(p / 10.0); },
    [](Actors& a, std::uint8_t p) { a.port.postRadiator(p % 9); },
    [](Actors& a, std::uint8_t p) { a.port.postFilter(p % 9); },
    [](Actors& a, std::uint8_t p) { a.port.postDetectorPos(p % 18); },
    [](Actors& a, std::uint8_t) { a.port.postClosing(); },
    [](Actors& a, std::uint8_t p) {
        // a region as the regions editor makes one: in the live record, then the image
        {
            auto guard = a.trs.liveRecord->lock();
            a.trs.liveRecord->addRoi(std::int16_t(200 + p * 8), std::int16_t(240 + p * 8));
        }
        a.port.storeRoisInImage();
        a.port.requestRebuild();
    },
    [](Actors& a, std::uint8_t) { a.line.setPlugged(false); },
    [](Actors& a, std::uint8_t) { a.line.setPlugged(true); },
}};

// Passes allowed after the script ends, to finish what its last bytes began.
constexpr std::size_t passesAfterScript = 64;

} // namespace

void runThread(const Script& script) {
    const auto settings = fuzzFolder() / "rtg.ini";
    const auto safety = fuzzFolder() / "safety.rtg";
    // Each input starts from no settings file, so a run never depends on the one before.
    std::filesystem::remove(settings);
    std::filesystem::remove(safety);

    VirtualClock clock;
    auto owned = std::make_unique<ScriptedLine>(clock, script);
    ScriptedLine& line = *owned;
    D2XXUnit unit(std::move(owned));
    QuietWindowProcs procs;
    TRS trs(clock, unit, settings.string(), safety.string(), procs);
    OperatorPort port(trs);
    Actors actors{port, trs, line};

    std::size_t arrivingBytes = 0;
    for (const auto& step : script)
        arrivingBytes += step.bytes.size();
    // Each pass takes at most one reply; connecting and idle passes take none.
    const std::size_t maxPasses = 2 * (arrivingBytes + script.size()) + passesAfterScript;

    trs.beginRun();
    std::size_t afterScript = 0;
    for (std::size_t pass = 0; pass < maxPasses && afterScript < passesAfterScript; ++pass) {
        while (const ScriptStep* step = line.takeAction())
            actions[step->action % actions.size()](actors, step->parameter);
        if (line.finished()) {
            if (!trs.linkOpen)
                break;
            ++afterScript;
        }
        trs.runPass();
    }
    trs.endOfThread();
}

} // namespace kavro::fuzz
