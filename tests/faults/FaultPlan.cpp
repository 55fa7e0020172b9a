#include "FaultPlan.h"

#include <array>
#include <random>
#include <sstream>

namespace kavro::faults {

namespace {

class Draw {
public:
    explicit Draw(std::uint64_t seed) : rng_(seed) {}
    // Uniform in [low, high].
    std::int64_t between(std::int64_t low, std::int64_t high) {
        return std::uniform_int_distribution<std::int64_t>(low, high)(rng_);
    }
    bool chance(int percent) { return between(1, 100) <= percent; }

private:
    std::mt19937_64 rng_;
};

constexpr std::array<const char*, FaultPlan::faultKinds> faultNames{"none",
                                                                    "drop a byte",
                                                                    "duplicate a byte",
                                                                    "corrupt a byte",
                                                                    "late reply",
                                                                    "silence for a while",
                                                                    "silence for ever",
                                                                    "apparatus stop",
                                                                    "reset",
                                                                    "power loss",
                                                                    "unplug"};

// The longest the thread may stay silent about a silent apparatus: a run's bound with the
// slowest step the matrix draws, and the idle watchdog, are both well below it.
constexpr Millis longerThanAnyWait = 16000;

} // namespace

bool FaultPlan::mustLoseLink() const {
    switch (fault) {
    case Fault::SilenceForEver:
    case Fault::Unplug:
        return true;
    case Fault::PowerLoss:
        return powerOffMs >= longerThanAnyWait;
    default:
        return false;
    }
}

FaultPlan planFor(std::uint64_t seed) {
    Draw draw(seed);
    FaultPlan plan;
    plan.seed = seed;
    plan.scan = draw.chance(70);
    Millis span = 3000; // when the timed faults may strike
    std::uint64_t bytes = 60;
    if (plan.scan) {
        plan.angularStep = std::array{1, 2, 4, 10}[draw.between(0, 3)];
        plan.dwellTenths = std::int32_t(draw.between(1, 5));
        if (draw.chance(10)) {
            // the whole span, kept short by coarse steps
            plan.angularStep = 10;
            plan.dwellTenths = 1;
        } else {
            const int count = int(draw.between(1, 2));
            std::int32_t from = 300;
            for (int i = 0; i < count; ++i) {
                const auto start = std::int32_t(draw.between(from, from + 800));
                const auto end = std::int32_t(start + draw.between(10, 100));
                plan.regions.push_back({std::int16_t(start), std::int16_t(end)});
                from = end + 1;
            }
        }
        plan.pauseAndResume = draw.chance(15);
        span = 15000;
        bytes = 400;
    } else {
        plan.counts = int(draw.between(1, 3));
        plan.countTimeHundredths = std::int32_t(draw.between(10, 200));
    }

    plan.fault = FaultPlan::Fault(draw.between(0, FaultPlan::faultKinds - 1));
    using F = FaultPlan::Fault;
    using B = LineFaults::ByteFault;
    LineFaults& line = plan.line;
    const Millis at = draw.between(0, span);
    switch (plan.fault) {
    case F::None:
        break;
    case F::DropByte:
    case F::DuplicateByte:
    case F::CorruptByte:
        line.byteFault = plan.fault == F::DropByte        ? B::Drop
                         : plan.fault == F::DuplicateByte ? B::Duplicate
                                                          : B::Corrupt;
        line.atByte = std::uint64_t(draw.between(0, std::int64_t(bytes)));
        line.corruptMask = std::uint8_t(draw.between(1, 255));
        break;
    case F::LateReply:
        line.holdFrom = at;
        line.holdMs = draw.between(6000, 15000);
        break;
    case F::SilenceForAWhile:
        line.silenceFrom = at;
        line.silenceMs = draw.between(100, 8000);
        break;
    case F::SilenceForEver:
        line.silenceFrom = at;
        line.silenceMs = -1;
        break;
    case F::ApparatusStop:
        plan.stopAfterSteps = long(draw.between(0, 30));
        plan.stopWithoutEnd = draw.chance(50);
        break;
    case F::Reset:
        plan.powerLossAt = at;
        plan.powerOffMs = draw.between(1, 300);
        break;
    case F::PowerLoss:
        plan.powerLossAt = at;
        plan.powerOffMs = draw.between(2000, 20000);
        break;
    case F::Unplug:
        line.unplugFrom = at;
        line.unplugMs = draw.between(0, 5000);
        break;
    }
    if (draw.chance(30))
        line.lateMs = draw.between(1, 40);
    return plan;
}

std::string FaultPlan::describe() const {
    std::ostringstream out;
    out << "seed " << seed << ": ";
    if (scan) {
        out << "scan step " << angularStep << " dwell " << dwellTenths / 10.0 << " s";
        if (regions.empty())
            out << " whole span";
        for (const Roi& r : regions)
            out << " region " << r.start << ".." << r.end;
        if (pauseAndResume)
            out << " with a pause";
    } else {
        out << counts << " scalar count(s) of " << countTimeHundredths / 100.0 << " s";
    }
    out << "; fault: " << faultNames[std::size_t(fault)];
    if (line.byteFault != LineFaults::ByteFault::None)
        out << " at byte " << line.atByte;
    if (line.holdFrom >= 0)
        out << " at " << line.holdFrom << " ms for " << line.holdMs << " ms";
    if (line.silenceFrom >= 0)
        out << " at " << line.silenceFrom << " ms for " << line.silenceMs << " ms";
    if (line.unplugFrom >= 0)
        out << " at " << line.unplugFrom << " ms for " << line.unplugMs << " ms";
    if (stopAfterSteps >= 0)
        out << " after " << stopAfterSteps << " steps" << (stopWithoutEnd ? " without end" : "");
    if (powerLossAt >= 0)
        out << " at " << powerLossAt << " ms for " << powerOffMs << " ms";
    if (line.lateMs > 0)
        out << "; every byte " << line.lateMs << " ms late";
    return out.str();
}

} // namespace kavro::faults
