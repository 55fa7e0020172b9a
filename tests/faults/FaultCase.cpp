#include "FaultCase.h"

#include "control/OperatorPort.h"
#include "control/QuietWindowProcs.h"
#include "control/TRS.h"
#include "core/Real6.h"
#include "link/D2XXUnit.h"
#include "link/Protocol.h"
#include "scan/ScanFile.h"
#include "sim/Apparatus.h"

#include <csignal>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <sys/resource.h>

namespace kavro::faults {

namespace {

namespace fs = std::filesystem;
using F = FaultPlan::Fault;

// What the windows would have seen: link losses, the "Disconected " text, scalar results.
class CaseProcs final : public QuietWindowProcs {
public:
    void refreshStatus(TRS& trs) override {
        if (everConnected && trs.intensityText == "Disconected ")
            shownDisconnected = true;
    }
    void refreshEnablement(TRS& trs) override {
        if (wasConnected && !trs.connected)
            ++disconnections;
        wasConnected = trs.connected;
        everConnected = everConnected || wasConnected;
    }
    void appendResultRow(TRS& trs) override {
        ++results;
        rates.push_back(trs.scalarRate);
    }
    void abortScalarWait(TRS&) override { ++aborts; }

    int disconnections = 0, results = 0, aborts = 0;
    std::vector<double> rates;
    bool wasConnected = false, everConnected = false, shownDisconnected = false;
};

// One whole message of the command table, the reset, or the commit of an image.
bool isProtocolMessage(const std::vector<std::uint8_t>& message) {
    if (message == resetCommand() || message == std::vector<std::uint8_t>{'!'})
        return true;
    for (const CommandSpec& spec : commandTable()) {
        if (!spec.sendsBytes() || message.size() < spec.leadLength ||
            !std::equal(spec.lead, spec.lead + spec.leadLength, message.begin()))
            continue;
        const std::size_t rest = message.size() - spec.leadLength;
        switch (spec.parameter) {
        case CommandParameter::None:
            if (rest == 0)
                return true;
            break;
        case CommandParameter::Word:
            if (rest == 2)
                return true;
            break;
        case CommandParameter::Byte:
            if (rest == 1)
                return true;
            break;
        case CommandParameter::StepMinus1:
            if (rest == 1 && std::set<int>{0, 1, 3, 9}.count(message.back()))
                return true;
            break;
        case CommandParameter::Image:
            if (rest == imageSize)
                return true;
            break;
        }
    }
    return false;
}

std::string hex(const std::vector<std::uint8_t>& bytes) {
    std::ostringstream out;
    out << std::hex;
    for (std::size_t i = 0; i < bytes.size() && i < 8; ++i)
        out << (i ? " " : "") << int(bytes[i]);
    return out.str();
}

// The samples one reading fills around its own, as offsets [first, last]: asked of the
// record itself.
std::pair<std::int32_t, std::int32_t> fillAround(std::int32_t angularStep) {
    constexpr std::int32_t centre = 100;
    trecdata probe(angularStep, 0, sampleCount - 1, 0, 10);
    probe.storeReading(centre, toReal6Clamped(1.0));
    std::int32_t first = 0, last = -1;
    for (std::int32_t i = 0; i < 2 * centre; ++i)
        if (probe.samples[i].measured) {
            if (last < first)
                first = i - centre;
            last = i - centre;
        }
    return {first, last};
}

// Every stored sample must hold a reading the apparatus sent whole, stored at the position
// reported before it (with the samples its angular step fills around it); a reading
// stored twice, or at another position, shows as a sample no such reading explains.
// Readings a fault hit may land anywhere, each filling at most one step's samples.
void checkReadings(const trecdata& record, const std::vector<SentReply>& sent,
                   std::vector<std::string>& failures) {
    std::map<std::int32_t, std::set<Real6>> whole; // position -> rates sent from there
    std::size_t hit = 0;
    for (const SentReply& r : sent) {
        if (r.code != reply::Reading)
            continue;
        if (r.tainted)
            ++hit;
        else
            whole[r.position].insert(toReal6Clamped(r.value / 100.0));
    }
    const auto [first, last] = fillAround(record.angularStep);
    std::size_t unexplained = 0;
    std::int32_t firstUnexplained = -1;
    for (std::int32_t i = 0; i < sampleCount; ++i) {
        if (!record.samples[i].measured)
            continue;
        const std::int32_t p = record.positionOf(i);
        bool found = false;
        for (std::int32_t reported = p - last; reported <= p - first && !found; ++reported) {
            const auto at = whole.find(reported);
            found = at != whole.end() && at->second.count(record.samples[i].rate) > 0;
        }
        if (!found && unexplained++ == 0)
            firstUnexplained = p;
    }
    if (unexplained > hit * std::size_t(last - first + 1))
        failures.push_back(std::to_string(unexplained) + " stored samples (the first at " +
                           std::to_string(firstUnexplained) +
                           ") match no reading sent whole from there; " + std::to_string(hit) +
                           " readings were hit by the fault");
}

// What six hexadecimal digits carry: a rate outside it was read from digits that are none.
bool carriedByAReply(double rate) {
    return rate >= 0 && rate <= 0xFFFFFF / 100.0;
}

// Whatever a fault did to the readings, none stored is one no reply can carry.
void checkStoredRates(const trecdata& record, std::vector<std::string>& failures) {
    for (std::int32_t i = 0; i < sampleCount; ++i)
        if (record.samples[i].measured && !carriedByAReply(fromReal6(record.samples[i].rate))) {
            failures.push_back("a reading of " + std::to_string(fromReal6(record.samples[i].rate)) +
                               " cps stored at " + std::to_string(record.positionOf(i)) +
                               ": no reply carries it");
            return;
        }
}

// A reading the thread took, and whether it took it while counting (with the record's
// angular step then).
struct Taken {
    std::size_t reply;
    bool counting;
    std::int32_t angularStep;
};

// Every reading sent whole and taken while counting is in the record at its own position,
// unless a later one filled that sample; a reading a fault hit may have overwritten one.
// One from outside the record's span is shown, not stored (a run resumed from where a
// changed command had driven the arm may start there).
void checkEveryReadingStored(const trecdata& record, const std::vector<SentReply>& sent,
                             const std::vector<Taken>& taken, std::vector<std::string>& failures) {
    std::map<std::int32_t, std::int32_t> indexOf;
    for (std::int32_t i = 0; i < sampleCount; ++i)
        indexOf.emplace(record.positionOf(i), i);
    std::set<std::int32_t> filledLater;
    std::size_t hit = 0, missing = 0;
    std::int32_t firstMissing = -1;
    for (auto t = taken.rbegin(); t != taken.rend(); ++t) {
        const SentReply& r = sent[t->reply];
        if (!t->counting)
            continue;
        const auto [first, last] = fillAround(t->angularStep);
        if (r.tainted) {
            hit += std::size_t(last - first + 1);
            continue;
        }
        const bool inSpan = r.position >= record.startPos && r.position <= record.endPos;
        if (inSpan && !filledLater.contains(r.position)) {
            const auto at = indexOf.find(r.position);
            const bool stored = at != indexOf.end() && record.samples[at->second].measured &&
                                record.samples[at->second].rate == toReal6Clamped(r.value / 100.0);
            if (!stored && missing++ == 0)
                firstMissing = r.position;
        }
        for (std::int32_t d = first; d <= last; ++d)
            filledLater.insert(r.position + d);
    }
    if (missing > hit)
        failures.push_back(std::to_string(missing) +
                           " readings sent whole while counting are not stored at their position "
                           "(the first from " +
                           std::to_string(firstMissing) + "); " + std::to_string(hit) +
                           " samples may have been overwritten by readings a fault hit");
}

// For the record's save: the disk is full for this process while it lives, a file may not
// grow past the bytes given.
class FullDisk {
public:
    explicit FullDisk(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        const rlimit full{bytes, old_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &full);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN); // EFBIG instead of the end of the test
    }
    ~FullDisk() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

std::vector<std::uint8_t> contentOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A save onto a full disk fails, says so, and leaves the old file and the readings as
// they were.
void checkSaveOnFullDisk(trecdata& record, const fs::path& file,
                         std::vector<std::string>& failures) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "the previous file";
    const auto old = contentOf(file);
    const auto before = encodeScanFile(record);
    const bool modified = record.modified;
    FileOutcome saved;
    {
        FullDisk full(before.size() / 2);
        saved = writeRecordFile(record, file.string());
    }
    if (saved)
        failures.push_back("a save onto a full disk was reported as done");
    if (contentOf(file) != old)
        failures.push_back("a failed save changed the previous file");
    if (encodeScanFile(record) != before || record.modified != modified)
        failures.push_back("a failed save changed the record in memory");
}

void checkRecordFile(trecdata& record, const fs::path& file, std::vector<std::string>& failures) {
    const auto before = encodeScanFile(record);
    if (const auto saved = writeRecordFile(record, file.string()); !saved) {
        failures.push_back("the record could not be written: " + saved.error);
        return;
    }
    const auto read = readScanFile(file.string());
    if (!read.record)
        failures.push_back("the record written does not read back: " + read.error);
    else if (encodeScanFile(*read.record) != before)
        failures.push_back("the record written reads back different");
}

} // namespace

CaseResult runCase(const FaultPlan& plan, const fs::path& folder, bool trace) {
    CaseResult result;
    auto fail = [&](const std::string& what) { result.failures.push_back(what); };
    const auto settings = folder / "rtg.ini";
    const auto safety = folder / "safety.rtg";
    fs::remove(settings);
    fs::remove(safety);

    VirtualClock clock;
    ApparatusOptions options;
    options.seed = plan.seed;
    auto apparatus = std::make_shared<Apparatus>(options);
    if (trace)
        apparatus->setTrace([&clock](const std::string& line) {
            std::cerr << clock.now() << " ms " << line << "\n";
        });
    auto owned = std::make_unique<FaultLine>(clock, apparatus);
    FaultLine& line = *owned;
    D2XXUnit unit(std::move(owned));
    CaseProcs procs;
    TRS trs(clock, unit, settings.string(), safety.string(), procs);
    OperatorPort port(trs);

    if (plan.atConnection)
        line.arm(plan.line);
    const Millis faultTime = plan.line.holdMs + std::max<Millis>(plan.line.silenceMs, 0) +
                             plan.line.unplugMs + plan.powerOffMs;
    // While the faults may still strike before the operation, every wait allows for them.
    const Millis slack = plan.atConnection ? faultTime + 30000 : 0;

    std::vector<Taken> taken;
    Millis powerLossAt = -1;
    bool powerLost = false;
    auto strikePower = [&] {
        if (powerLossAt >= 0 && !powerLost && clock.now() >= powerLossAt) {
            apparatus->powerLoss(clock.now(), plan.powerOffMs);
            powerLost = true;
        }
    };
    // Passes until done() holds; false when the virtual time allowed ran out first. A pass
    // may take no virtual time while bytes wait, so passes are bounded too.
    auto runUntil = [&](const std::function<bool()>& done, Millis budget) {
        const Millis deadline = clock.now() + budget;
        const long maxPasses = long(budget) * 5 + 100000;
        for (long passes = 0; !done(); ++passes) {
            if (clock.now() > deadline || passes > maxPasses)
                return false;
            strikePower();
            const bool wasCounting = counting(trs.scanState);
            const std::int32_t step = trs.liveRecord->angularStep;
            const std::size_t deliveredBefore = line.delivered().size();
            const int resultsBefore = procs.results;
            trs.runPass();
            const auto& delivered = line.delivered();
            for (std::size_t i = deliveredBefore; i < delivered.size(); ++i) {
                const SentReply& r = line.replies()[delivered[i]];
                if (r.code == reply::Reading)
                    taken.push_back({delivered[i], wasCounting, step});
                // A result shown for a result sent whole in this very pass is that result.
                else if (procs.results == resultsBefore + 1 && !r.tainted &&
                         procs.rates.back() != r.value / 100.0)
                    fail("a scalar result of " + std::to_string(procs.rates.back()) +
                         " cps where the apparatus counted " + std::to_string(r.value / 100.0));
            }
            if (procs.results > resultsBefore && !carriedByAReply(procs.rates.back()))
                fail("a scalar result of " + std::to_string(procs.rates.back()) +
                     " cps: no reply carries it");
        }
        return true;
    };
    auto quiet = [&] {
        return trs.online && !trs.workPending() && !trs.runActive &&
               trs.scanState == ScanState::Idle;
    };
    // A pause the thread served late (a reconnection came between, or it landed in idle
    // and paused an unconditional scan) leaves a paused scan nobody planned: the operator
    // stops it.
    auto stopPausedScan = [&] {
        const ScanState s = trs.scanState;
        if ((s == ScanState::Paused || s == ScanState::UnconditionalPaused) && trs.online &&
            !trs.workPending() && !trs.runActive)
            port.postStop();
    };
    auto stateText = [&] {
        std::ostringstream out;
        out << "state " << int(trs.scanState.load()) << ", online " << trs.online << ", run "
            << trs.runActive << ", awaiting ack " << trs.awaitingAck << ", last command "
            << int(trs.lastCommand) << ", at " << clock.now() << " ms";
        return out.str();
    };

    trs.beginRun();
    try {
        if (!runUntil(quiet, 60000 + slack)) {
            fail("no first connection: " + stateText());
            return result;
        }
        // The operator's settings; the detector's HV on, so the rates are worth checking.
        port.postHvSwitch(true);
        if (plan.scan) {
            port.postDwell(plan.dwellTenths);
            port.postAngularStep(plan.angularStep);
            runUntil(quiet, 10000 + slack);
            {
                auto guard = trs.liveRecord->lock();
                trs.liveRecord->replaceRois(plan.regions);
            }
            port.storeRoisInImage();
        } else {
            port.postCountTime(plan.countTimeHundredths);
        }
        port.requestRebuild();
        if (!runUntil(quiet, 10000 + slack)) {
            fail("the settings were not taken: " + stateText());
            return result;
        }

        const int lostBefore = procs.disconnections;
        auto lostSince = [&] { return procs.disconnections > lostBefore; };
        if (!plan.atConnection)
            line.arm(plan.line);
        apparatus->faults().stopAfterSteps = plan.stopWithoutEnd ? -1 : plan.stopAfterSteps;
        apparatus->faults().stopWithoutEndAfterSteps =
            plan.stopWithoutEnd ? plan.stopAfterSteps : -1;
        if (plan.powerLossAt >= 0)
            powerLossAt = clock.now() + plan.powerLossAt;
        const bool forever = plan.fault == F::SilenceForEver;

        if (plan.scan) {
            // A reconnection may rebuild the record from the apparatus's own image, whose
            // scan (the factory one: about a minute) then runs instead.
            const Millis budget = 2 * trs.estimateMillis() + 180000 + faultTime;
            const Millis startedAt = clock.now();
            bool leftIdle = false, paused = false, resumed = false;
            Millis pausedAt = 0;
            port.requestRebuild();
            port.postStartScan();
            const bool ended = runUntil(
                [&] {
                    const ScanState s = trs.scanState;
                    leftIdle = leftIdle || s != ScanState::Idle;
                    if (plan.pauseAndResume && !paused && s == ScanState::Scanning &&
                        clock.now() - startedAt > budget / 8) {
                        port.postPause(true);
                        paused = true;
                        pausedAt = clock.now();
                    }
                    if (paused && !resumed && clock.now() - pausedAt > 2000 &&
                        s == ScanState::Paused) {
                        port.postPause(false);
                        resumed = true;
                    }
                    if (!paused || resumed || s == ScanState::UnconditionalPaused)
                        stopPausedScan();
                    if (forever && line.silenceStruck() && lostSince())
                        return true;
                    return (leftIdle || lostSince()) && quiet();
                },
                budget);
            // A command changed on its way (a gate of seconds for one of 20 ms) may make the
            // apparatus run for long what the thread never asked: the operator stops it below.
            if (!ended && !line.threadByteHit())
                fail("the scan did not end within " + std::to_string(budget) +
                     " ms: " + stateText());
        } else {
            for (int i = 0; i < plan.counts; ++i) {
                const int before = procs.results + procs.aborts + procs.disconnections;
                auto answered = [&] {
                    return procs.results + procs.aborts + procs.disconnections > before;
                };
                port.postScalarCount();
                if (!runUntil(answered, plan.countTimeHundredths * 10 + 10000 + faultTime)) {
                    if (plan.clean())
                        fail("a scalar count on a clean line gave no result: " + stateText());
                    port.postEndScalarWait(); // the operator gives up waiting
                    runUntil(answered, 10000);
                }
                if (forever && lostSince())
                    break;
            }
            if (plan.clean() && procs.results != plan.counts)
                fail(std::to_string(procs.results) + " results of " + std::to_string(plan.counts) +
                     " counts on a clean line");
        }

        // Whatever the fault left, the line is clean from here: the thread must find its
        // way back to an idle apparatus and measure again.
        line.heal();
        apparatus->faults() = {};
        powerLossAt = -1;
        // An apparatus still without power may take the count with it; the waiting window
        // then closes with the link and the operator tries again.
        // A scan still running now is one the case stopped waiting for (the link was lost
        // before, or a changed command made it run long): the operator stops it.
        bool stopPosted = false;
        auto stopLeftoverScan = [&] {
            stopPausedScan();
            if (!stopPosted && trs.scanState != ScanState::Idle && trs.online &&
                !trs.workPending()) {
                port.postStop();
                stopPosted = true;
            }
        };
        bool measured = false;
        for (int attempt = 0; attempt < 3 && !measured; ++attempt) {
            if (!runUntil(
                    [&] {
                        stopLeftoverScan();
                        return quiet();
                    },
                    60000 + plan.powerOffMs)) {
                fail("no recovery after the fault: " + stateText());
                break;
            }
            const int results = procs.results, lost = procs.disconnections;
            port.postScalarCount();
            runUntil([&] { return procs.results > results || procs.disconnections > lost; }, 20000);
            measured = procs.results > results;
        }
        if (!measured)
            fail("no scalar result after recovering: " + stateText());

        result.linkLost = lostSince();
        const bool struck = (plan.fault == F::Unplug && line.everUnplugged()) ||
                            // A silence that began after the operation and was healed
                            // before any wait could run out is no lost link.
                            (plan.fault == F::SilenceForEver && line.silenceStruck() &&
                             line.silenceLastedMs() >= FaultPlan::longerThanAnyWait) ||
                            (plan.fault == F::PowerLoss && powerLost);
        if (plan.mustLoseLink() && struck && !result.linkLost)
            fail("the link was lost for good and the thread never reported it");
        if (plan.clean() && trs.lineNoise > 0)
            fail(std::to_string(trs.lineNoise) + " bytes of noise counted on a clean line");
        if (procs.disconnections > 0 && !procs.shownDisconnected)
            fail("a lost link was not shown as \"Disconected \"");
    } catch (const std::exception& e) {
        fail(std::string("exception: ") + e.what());
    }

    for (const auto& message : line.writes())
        if (!isProtocolMessage(message)) {
            fail("sent a message outside the protocol: " + hex(message));
            break;
        }
    {
        auto guard = trs.liveRecord->lock();
        checkReadings(*trs.liveRecord, line.replies(), result.failures);
        checkEveryReadingStored(*trs.liveRecord, line.replies(), taken, result.failures);
        checkStoredRates(*trs.liveRecord, result.failures);
        if (plan.diskFullAtSave)
            checkSaveOnFullDisk(*trs.liveRecord, folder / "record.rtg", result.failures);
        checkRecordFile(*trs.liveRecord, folder / "record.rtg", result.failures);
    }
    trs.endOfThread();
    result.virtualMs = clock.now();
    return result;
}

} // namespace kavro::faults
