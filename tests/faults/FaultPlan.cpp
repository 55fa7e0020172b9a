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

constexpr std::array<const char*, FaultPlan::extraKinds> extraNames{
    "a burst lost", "noise in a reply", "a byte of the thread's hit", "a write cut short",
    "a write timed out"};

} // namespace

bool FaultPlan::mustLoseLink() const {
    if (atConnection)
        return false; // it may have struck before there was a link to lose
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
    using B = ByteFault::Kind;
    LineFaults& line = plan.line;
    const Millis at = draw.between(0, span);
    switch (plan.fault) {
    case F::None:
        break;
    case F::DropByte:
    case F::DuplicateByte:
    case F::CorruptByte: {
        ByteFault f;
        f.kind = plan.fault == F::DropByte        ? B::Drop
                 : plan.fault == F::DuplicateByte ? B::Duplicate
                                                  : B::Corrupt;
        f.atByte = std::uint64_t(draw.between(0, std::int64_t(bytes)));
        f.corruptMask = std::uint8_t(draw.between(1, 255));
        line.fromApparatus.push_back(f);
        break;
    }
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

    // Drawn after the faults above, so a seed keeps the case it had before these existed
    // and gains them on top.
    if (plan.fault == F::Unplug)
        line.renamed = draw.chance(50);
    const std::int64_t extraCount = draw.chance(50) ? 0 : draw.between(1, 3);
    for (std::int64_t i = 0; i < extraCount; ++i) {
        const auto kind = FaultPlan::Extra(draw.between(0, FaultPlan::extraKinds - 1));
        plan.extras.push_back(kind);
        using E = FaultPlan::Extra;
        ByteFault f;
        f.atByte = std::uint64_t(draw.between(0, std::int64_t(bytes)));
        switch (kind) {
        case E::Burst:
            f.length = std::uint32_t(draw.between(2, 64));
            line.fromApparatus.push_back(f);
            break;
        case E::NoiseInReply:
            f.kind = B::Insert;
            for (auto n = draw.between(1, 3); n > 0; --n)
                f.noise.push_back(std::uint8_t(draw.between(0, 255)));
            line.fromApparatus.push_back(f);
            break;
        case E::ToApparatus:
            f.kind = std::array{B::Drop, B::Duplicate, B::Corrupt}[draw.between(0, 2)];
            f.atByte = std::uint64_t(draw.between(0, 60));
            f.corruptMask = std::uint8_t(draw.between(1, 255));
            line.toApparatus.push_back(f);
            break;
        case E::ShortWrite:
        case E::TimedOutWrite:
            line.writes.push_back({std::uint64_t(draw.between(0, 20)), kind == E::TimedOutWrite});
            break;
        }
    }
    // Not with a fault that never heals: there would be no first connection to check.
    plan.atConnection = plan.fault != F::SilenceForEver && draw.chance(15);
    plan.diskFullAtSave = draw.chance(10);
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
    if (!line.fromApparatus.empty() && fault != Fault::None &&
        int(fault) <= int(Fault::CorruptByte))
        out << " at byte " << line.fromApparatus.front().atByte;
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
    if (line.renamed)
        out << ", back under a new name";
    if (line.lateMs > 0)
        out << "; every byte " << line.lateMs << " ms late";
    for (const Extra e : extras)
        out << "; " << extraNames[std::size_t(e)];
    for (const ByteFault& f : line.fromApparatus)
        if (f.kind == ByteFault::Kind::Insert || f.length > 1)
            out << (f.length > 1 ? "; burst of " + std::to_string(f.length) : "; noise")
                << " at byte " << f.atByte;
    for (const ByteFault& f : line.toApparatus)
        out << "; the thread's byte " << f.atByte << " hit";
    for (const WriteFault& w : line.writes)
        out << "; message " << w.atMessage << (w.timedOut ? " timed out" : " cut short");
    if (atConnection)
        out << "; armed before the connection";
    if (diskFullAtSave)
        out << "; disk full at the save";
    return out.str();
}

} // namespace kavro::faults
