#include "sim/Apparatus.h"

#include "sim/Poisson.h"
#include "sim/ReplyLine.h"
#include "sim/StoredImage.h"
#include "sim/TraceText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <random>

namespace kavro {

namespace {

constexpr std::uint8_t ackCode = 6;
constexpr std::uint8_t endOfRunCode = 3;
constexpr std::uint8_t stoppedCode = 'm';
constexpr std::uint32_t failedCount = 0xFFFFFF;
constexpr std::uint32_t largestRate = 0xFFFFFE; // FFFFFF would read as a failed count

constexpr Millis msPerPosition = 20;
constexpr Millis currentReportEvery = 2000;
// The host writes each command whole; a command whose bytes stop coming for this long
// was cut off (a closed port, a reset host) and is forgotten.
constexpr Millis interByteTimeout = 100;
constexpr int defaultGate = 50; // hundredths of a second
constexpr int defaultHv = 95;   // units of 4 V
// Below the lower limit; the coarse calibration drives the arm onto it and back.
constexpr int referencePosition = 0;
constexpr int calibrationReportEvery = 20; // positions, one degree
// A stretch of arm travel at one position per msPerPosition.
struct Motion {
    int from = 0;
    int to = 0;
    Millis start = 0;

    int distance() const { return std::abs(to - from); }
    Millis end() const { return start + distance() * msPerPosition; }
    int positionAt(Millis t) const {
        const int done =
            static_cast<int>(std::min<Millis>(distance(), (t - start) / msPerPosition));
        return from + (to >= from ? done : -done);
    }
};

enum class Job { None, Run, Count, Calibration };
enum class Ack { Always, Never, OutsideImageBlock };
// How a command's parameter shows in the trace.
enum class Shown { Nothing, Angle, Seconds, Step, Volts, Signed };

} // namespace

struct Apparatus::State {
    explicit State(ApparatusOptions o)
        : options(std::move(o)), rng(options.seed), idleRng(options.seed ^ idleStream),
          image(options.eepromFile), line(options.faults, options.seed, trace) {
        setup = image.physicalSetup(setup.tubeCurrentUa);
        lower = image.lowerLimit();
        upper = image.upperLimit();
        position = target = reportedPosition = image.lastPosition();
        applyInvalidImageFault();
    }

    struct Command {
        std::uint8_t code;
        std::uint8_t paramCount;
        Ack ack;
        const char* meaning; // printf format for the shown parameter
        Shown shown;
        void (State::*handle)(int value, const std::uint8_t* params);
    };
    static const std::array<Command, 22> commands;

    ApparatusOptions options;
    ApparatusFaults& faults() { return options.faults; }
    // Counting statistics of the readings a host asks for (runs, scalar counts). The idle
    // reports draw from a stream of their own: how many come depends on the host's timing,
    // and a seed gives the same readings however fast the host is.
    std::mt19937_64 rng;
    static constexpr std::uint64_t idleStream = 0x9E3779B97F4A7C15;
    std::mt19937_64 idleRng;
    StoredImage image;
    PhysicalSetup setup;
    ReplyLine::Trace trace;
    ReplyLine line;
    std::vector<std::uint8_t> received;
    bool started = false;
    Millis now = 0;
    Millis startedAt = 0; // the tube's current drifts from here

    // Input.
    std::vector<std::uint8_t> partial;
    Millis lastByteAt = 0;
    std::optional<StoredImage::Bytes> imageBlock; // written with X, not yet committed

    // What the host has set.
    int gate = defaultGate;
    int target = 0;
    int lower = 0;
    int upper = 0;
    int offset = 0;
    int hvValue = defaultHv;
    bool hvOn = false;
    bool speakerOn = false;

    // The arm and the job in progress.
    int position = 0;
    int reportedPosition = 0;
    Job job = Job::None;
    Millis jobEventAt = 0;
    bool moving = false;
    Motion motion;
    int runStep = 1;
    long readings = 0;
    int countTime = 0;
    int calibrationGoal = 0;
    int calibrationReturn = 0;
    bool calibrationReturning = false;

    // Without power until this time: deaf and mute.
    Millis poweredOffUntil = 0;
    bool poweredOff() const { return now < poweredOffUntil; }

    // Reports while nothing runs.
    Millis nextIdleReport = 0;
    Millis nextCurrentReport = 0;

    void note(const std::string& line) {
        if (trace)
            trace(line);
    }

    Millis gateMs() const { return std::max(gate, 1) * Millis{10}; }

    void startClock(Millis t) {
        started = true;
        now = startedAt = t;
        nextIdleReport = t + gateMs();
        nextCurrentReport = t + currentReportEvery;
    }

    // ---- time ----

    std::optional<Millis> nextEventAt() const {
        if (!started)
            return std::nullopt;
        if (poweredOff())
            return poweredOffUntil;
        if (job != Job::None)
            return jobEventAt;
        return std::min(nextIdleReport, nextCurrentReport);
    }

    void advanceTo(Millis t) {
        if (!started) {
            startClock(t);
            return;
        }
        for (auto at = nextEventAt(); at && *at <= t; at = nextEventAt()) {
            now = std::max(now, *at);
            if (poweredOffUntil != 0 && now >= poweredOffUntil)
                powerBack();
            else
                fireEvent();
        }
        now = std::max(now, t);
    }

    void fireEvent() {
        switch (job) {
        case Job::None:
            if (nextIdleReport <= nextCurrentReport)
                idleReport();
            else
                currentReport();
            break;
        case Job::Run:
            if (moving)
                arriveInRun();
            else
                readingDone();
            break;
        case Job::Count:
            line.sendDigits('C',
                            faults().scalarCountFails ? failedCount : sampleRate(countTime, rng), 6,
                            "count");
            endJob();
            break;
        case Job::Calibration:
            arriveInCalibration();
            break;
        }
    }

    // ---- replies ----

    void sendRate(char code, int hundredths, std::mt19937_64& from) {
        const std::uint32_t value = sampleRate(hundredths, from);
        line.sendDigits(code, value, 6, formatted("%.2f cps", value / 100.0));
    }

    void reportPosition() {
        reportedPosition = position;
        const auto wire = static_cast<std::uint32_t>(position) & 0xFFFF;
        line.sendDigits('W', wire, 4, formatted("%.2f deg", position / 20.0));
    }

    // Rate x 100 counted over this many hundredths of a second at the present position.
    std::uint32_t sampleRate(int hundredths, std::mt19937_64& from) {
        if (hundredths <= 0)
            return 0;
        const PhysicsOptions& physics = options.physics;
        // The current at the middle of the count is its mean over the count while it drifts
        // steadily.
        const PhysicalSetup counted = flowingSetup(now - hundredths * Millis{10} / 2);
        const double mean = countedRate(
            meanCountingRate(counted, hvOn, hvValue * 4, position, physics), physics.deadTimeUs);
        const std::int64_t counts = poissonSample(from, mean * hundredths / 100.0);
        const std::int64_t value = (counts * 10000 + hundredths / 2) / hundredths;
        return static_cast<std::uint32_t>(std::min<std::int64_t>(value, largestRate));
    }

    // The bench as it stands, with the tube current as it had drifted at time t.
    PhysicalSetup flowingSetup(Millis t) const {
        constexpr double msPerHour = 3600e3;
        PhysicalSetup flowing = setup;
        flowing.tubeCurrentUa = driftedTubeCurrentUa(
            setup.tubeCurrentUa, options.physics.currentDriftPercentPerHour,
            static_cast<double>(std::max<Millis>(t - startedAt, 0)) / msPerHour);
        return flowing;
    }

    // ---- idle reports ----

    void idleReport() {
        sendRate('c', gate, idleRng);
        nextIdleReport = now + gateMs();
    }

    void currentReport() {
        sendTubeCurrent();
        nextCurrentReport = now + currentReportEvery;
    }

    void sendTubeCurrent() {
        const int jitter = static_cast<int>(idleRng() % 5) - 2;
        const auto flowing = static_cast<int>(std::lround(flowingSetup(now).tubeCurrentUa));
        const int current = std::clamp(flowing + jitter, 0, 255);
        line.sendDigits('I', static_cast<std::uint32_t>(current), 2,
                        std::to_string(current) + " uA");
    }

    // ---- jobs ----

    void beginJob(Job kind, Millis eventAt) {
        settleArm();
        job = kind;
        jobEventAt = eventAt;
        moving = false;
    }

    void endJob() {
        job = Job::None;
        moving = false;
        nextIdleReport = now + gateMs();
    }

    void finishRun() {
        line.sendCode(endOfRunCode, "end of run");
        endJob();
    }

    // A stop in the middle of a move leaves the arm where it has got to.
    void settleArm() {
        if (moving)
            position = motion.positionAt(now);
        moving = false;
    }

    void moveTo(int next) {
        motion = {position, next, now};
        moving = true;
        jobEventAt = motion.end();
    }

    bool reached(long steps) const { return steps >= 0 && readings >= steps; }

    bool stopsOnItsOwn() const {
        return reached(options.faults.stopAfterSteps) ||
               reached(options.faults.stopWithoutEndAfterSteps);
    }

    void stopOnItsOwn() {
        line.sendCode(stoppedCode, "stopped by the apparatus");
        if (reached(faults().stopWithoutEndAfterSteps))
            return endJob(); // and nothing more about this run
        finishRun();
    }

    void beginReading() {
        moving = false;
        jobEventAt = now + gateMs();
    }

    // Every step reads where the arm stands: W, then S after the gate time, then the arm
    // moves runStep positions towards the target. When the distance left is not a
    // multiple of the step, the last step is shortened so that the arm reads at the
    // target itself, then ends with 3.
    void readingDone() {
        sendRate('S', gate, rng);
        ++readings;
        if (reached(faults().silentAfterSteps)) {
            faults().silentAfterSteps = -1;
            line.fallSilent("hangs in the middle of the run");
        }
        if (position == target)
            return finishRun();
        if (stopsOnItsOwn())
            return stopOnItsOwn();
        const int direction = target > position ? 1 : -1;
        if ((direction > 0 && position >= upper) || (direction < 0 && position <= lower))
            return stopOnItsOwn();
        int next = position + direction * std::min(runStep, std::abs(target - position));
        next = direction > 0 ? std::min(next, upper) : std::max(next, lower);
        moveTo(next);
    }

    void arriveInRun() {
        position = motion.to;
        reportPosition();
        beginReading();
    }

    void continueCalibration() {
        while (position == calibrationGoal) {
            if (calibrationReturning)
                return finishRun();
            calibrationReturning = true;
            calibrationGoal = calibrationReturn;
        }
        const int direction = calibrationGoal > position ? 1 : -1;
        moveTo(position +
               direction * std::min(calibrationReportEvery, std::abs(calibrationGoal - position)));
    }

    void arriveInCalibration() {
        position = motion.to;
        reportPosition();
        continueCalibration();
    }

    // ---- commands ----

    void startCalibration(int, const std::uint8_t*) {
        beginJob(Job::Calibration, now);
        calibrationReturn = position;
        calibrationGoal = referencePosition;
        calibrationReturning = false;
        continueCalibration();
    }

    void startRun(int stepCode, const std::uint8_t*) {
        beginJob(Job::Run, now);
        runStep = stepCode + 1;
        readings = 0;
        reportPosition();
        if (stopsOnItsOwn())
            return stopOnItsOwn();
        beginReading();
    }

    void stopRun(int, const std::uint8_t*) {
        if (job != Job::Run && job != Job::Calibration)
            return;
        settleArm();
        if (position != reportedPosition)
            reportPosition();
        finishRun();
    }

    void startCount(int hundredths, const std::uint8_t*) {
        beginJob(Job::Count, now + hundredths * Millis{10});
        countTime = hundredths;
    }

    void endCount(int, const std::uint8_t*) {
        if (job != Job::Count)
            return;
        line.sendDigits('C', failedCount, 6, "count ended");
        endJob();
    }

    void setTarget(int v, const std::uint8_t*) { target = v; }
    void setLowerLimit(int v, const std::uint8_t*) { lower = v; }
    void setUpperLimit(int v, const std::uint8_t*) { upper = v; }
    void declarePosition(int v, const std::uint8_t*) { position = reportedPosition = v; }
    void setOffset(int v, const std::uint8_t*) { offset = v; }
    void setHv(int v, const std::uint8_t*) { hvValue = v; }
    void switchHvOn(int, const std::uint8_t*) { hvOn = true; }
    void switchHvOff(int, const std::uint8_t*) { hvOn = false; }
    void switchSpeakerOn(int, const std::uint8_t*) { speakerOn = true; }
    void switchSpeakerOff(int, const std::uint8_t*) { speakerOn = false; }
    void acknowledgeOnly(int, const std::uint8_t*) {}

    void statusPoll(int, const std::uint8_t*) {
        if (!options.answerStatusPoll)
            return;
        sendTubeCurrent();
        sendRate('c', gate, idleRng);
        reportPosition();
    }

    void setGate(int hundredths, const std::uint8_t*) {
        gate = hundredths;
        if (job == Job::None)
            nextIdleReport = now + gateMs();
    }

    void applyInvalidImageFault() {
        if (!faults().invalidImage)
            return;
        faults().invalidImage = false;
        image.corrupt();
    }

    void sendImage(int, const std::uint8_t*) {
        applyInvalidImageFault();
        auto wire = image.wireOrder();
        if (faults().damagedImageReplies > 0)
            wire[faults().damagedImageByte % wire.size()] ^=
                std::uint8_t(faults().damagedImageReplies--);
        line.sendBytes('x', wire.data(), wire.size(), "image");
    }

    void storeBlock(int, const std::uint8_t* params) {
        imageBlock.emplace();
        std::copy_n(params, imageBlock->size(), imageBlock->begin());
    }

    void commitBlock(int, const std::uint8_t*) {
        if (!imageBlock) {
            note("-- nothing to commit");
            return;
        }
        const std::string failure = image.commit(*imageBlock);
        if (!failure.empty())
            note("-- eeprom not saved: " + failure);
        imageBlock.reset();
        setup = image.physicalSetup(setup.tubeCurrentUa);
    }

    // Ends any run or count without its end reply and forgets unfinished input; the arm,
    // its limits and the stored image stay.
    void reset(int, const std::uint8_t*) {
        settleArm();
        job = Job::None;
        partial.clear();
        imageBlock.reset();
        gate = defaultGate;
        hvOn = false;
        speakerOn = false;
        endJob();
    }

    void losePower(Millis offFor) {
        settleArm();
        job = Job::None;
        poweredOffUntil = now + offFor;
        note("-- power lost");
    }

    void powerBack() {
        poweredOffUntil = 0;
        note("-- power back");
        reset(0, nullptr);
        hvValue = defaultHv;
    }

    // ---- input ----

    static const Command* find(std::uint8_t code) {
        for (const Command& c : commands)
            if (c.code == code)
                return &c;
        return nullptr;
    }

    void describe(const Command& c, int value) {
        if (!trace)
            return;
        std::string line = "> " + codeText(c.code);
        if (c.paramCount > 0)
            line += " " + hexText(partial.data() + 1, c.paramCount);
        std::string meaning;
        switch (c.shown) {
        case Shown::Nothing:
            meaning = c.meaning;
            break;
        case Shown::Angle:
            meaning = formatted(c.meaning, value / 20.0);
            break;
        case Shown::Seconds:
            meaning = formatted(c.meaning, value / 100.0);
            break;
        case Shown::Step:
            meaning = formatted(c.meaning, value + 1.0);
            break;
        case Shown::Volts:
            meaning = formatted(c.meaning, value * 4.0);
            break;
        case Shown::Signed:
            meaning = formatted(c.meaning, static_cast<std::int16_t>(value));
            break;
        }
        trace(line + " (" + meaning + ")");
    }

    void execute(const Command& c) {
        const std::uint8_t* params = partial.data() + 1;
        int value = 0;
        if (c.paramCount == 1)
            value = params[0];
        else if (c.paramCount == 2)
            value = (params[0] << 8) | params[1];
        describe(c, value);
        const bool acknowledged =
            c.ack == Ack::Always || (c.ack == Ack::OutsideImageBlock && !imageBlock);
        if (acknowledged && !faults().silentHello)
            line.sendCode(ackCode, "ack");
        (this->*c.handle)(value, params);
        partial.clear();
    }

    void take(std::uint8_t b) {
        if (!partial.empty() && now - lastByteAt > interByteTimeout) {
            note("-- dropped " + std::to_string(partial.size()) + " bytes of an unfinished " +
                 codeText(partial.front()));
            partial.clear();
        }
        lastByteAt = now;
        if (partial.empty() && !find(b)) {
            note("> " + codeText(b) + " (unknown, ignored)");
            return;
        }
        partial.push_back(b);
        const Command& c = *find(partial.front());
        if (partial.size() == 1u + c.paramCount)
            execute(c);
    }
};

const std::array<Apparatus::State::Command, 22> Apparatus::State::commands{{
    {0x01, 0, Ack::Always, "coarse calibration", Shown::Nothing, &State::startCalibration},
    {0x1B, 2, Ack::Always, "target %.2f deg", Shown::Angle, &State::setTarget},
    {'S', 1, Ack::Always, "run, step %.0f", Shown::Step, &State::startRun},
    {0x05, 0, Ack::Always, "after hello", Shown::Nothing, &State::acknowledgeOnly},
    {'C', 2, Ack::Always, "count %.2f s", Shown::Seconds, &State::startCount},
    {'a', 2, Ack::OutsideImageBlock, "lower limit %.2f deg", Shown::Angle, &State::setLowerLimit},
    {'A', 2, Ack::OutsideImageBlock, "upper limit %.2f deg", Shown::Angle, &State::setUpperLimit},
    {'W', 2, Ack::OutsideImageBlock, "position %.2f deg", Shown::Angle, &State::declarePosition},
    {'H', 0, Ack::Always, "HV on", Shown::Nothing, &State::switchHvOn},
    {'h', 0, Ack::Always, "HV off", Shown::Nothing, &State::switchHvOff},
    {'G', 0, Ack::Always, "speaker on", Shown::Nothing, &State::switchSpeakerOn},
    {'g', 0, Ack::Always, "speaker off", Shown::Nothing, &State::switchSpeakerOff},
    {0x0E, 0, Ack::Always, "status poll", Shown::Nothing, &State::statusPoll},
    {'T', 2, Ack::Always, "gate %.2f s", Shown::Seconds, &State::setGate},
    {'e', 0, Ack::Always, "end count", Shown::Nothing, &State::endCount},
    {'O', 2, Ack::Always, "offset %.0f", Shown::Signed, &State::setOffset},
    {'V', 1, Ack::Always, "HV %.0f V", Shown::Volts, &State::setHv},
    {'x', 0, Ack::Always, "read image", Shown::Nothing, &State::sendImage},
    {'X', 64, Ack::Never, "image block", Shown::Nothing, &State::storeBlock},
    {'!', 0, Ack::Never, "commit image", Shown::Nothing, &State::commitBlock},
    {'P', 0, Ack::Always, "stop run", Shown::Nothing, &State::stopRun},
    {'R', 0, Ack::Never, "reset", Shown::Nothing, &State::reset},
}};

Apparatus::Apparatus(ApparatusOptions options)
    : state_(std::make_unique<State>(std::move(options))) {}

Apparatus::~Apparatus() = default;

void Apparatus::receive(const std::uint8_t* data, std::size_t count, Millis t) {
    advanceTo(t);
    State& s = *state_;
    s.received.insert(s.received.end(), data, data + count);
    if (s.line.dropped() || s.poweredOff())
        return;
    for (std::size_t i = 0; i < count; ++i)
        s.take(data[i]);
}

void Apparatus::advanceTo(Millis t) {
    state_->advanceTo(t);
}

std::optional<Millis> Apparatus::nextOutputAt() const {
    const State& s = *state_;
    if (s.line.pending() > 0)
        return s.now;
    if (s.line.silent())
        return std::nullopt;
    return s.nextEventAt();
}

std::size_t Apparatus::pendingOutput() const {
    return state_->line.pending();
}

std::size_t Apparatus::takeOutput(std::uint8_t* buffer, std::size_t max) {
    return state_->line.take(buffer, max);
}

bool Apparatus::linkDropped() const {
    return state_->line.dropped();
}

void Apparatus::hostConnected(Millis t) {
    advanceTo(t);
    State& s = *state_;
    s.note("-- host connected");
    s.line.reconnect();
    s.partial.clear();
    s.imageBlock.reset();
}

void Apparatus::hostDisconnected(Millis t) {
    advanceTo(t);
    state_->note("-- host disconnected");
    state_->line.disconnect();
}

void Apparatus::powerLoss(Millis t, Millis offFor) {
    advanceTo(t);
    state_->losePower(offFor);
}

const std::vector<std::uint8_t>& Apparatus::received() const {
    return state_->received;
}

ApparatusFaults& Apparatus::faults() {
    return state_->faults();
}

void Apparatus::setTrace(std::function<void(const std::string&)> trace) {
    state_->trace = std::move(trace);
}

void Apparatus::setRadiator(int index) {
    state_->setup.radiator = index;
}
void Apparatus::setFilter(int index) {
    state_->setup.filter = index;
}
void Apparatus::setFilterThickness(double mm) {
    state_->setup.filterThicknessMm = mm;
}
void Apparatus::setDetectorPos(int index) {
    state_->setup.detectorPos = index;
}
void Apparatus::setTubeCurrent(int microamperes) {
    state_->setup.tubeCurrentUa = microamperes;
}
const PhysicalSetup& Apparatus::physicalSetup() const {
    return state_->setup;
}

} // namespace kavro
