// The link: one acknowledged command there and back, in-process and through kavro-sim on
// a pty, and how fast the reply decoder eats bytes next to what the line can deliver.
#include "SimProcess.h"
#include "device/SimBackend.h"
#include "link/Protocol.h"
#include "link/SerialBackend.h"

#include <benchmark/benchmark.h>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace kavro;

// 115,200 baud at ten bits per byte (start, eight data, stop).
constexpr double lineBytesPerSecond = 11520;

// Reads replies until the acknowledgement; idle reports on the way are taken whole.
bool awaitAck(LinkBackend& link) {
    std::uint8_t buffer[imageSize];
    for (;;) {
        std::uint32_t got = 0;
        if (link.read({buffer, 1}, got) != LinkStatus::Ok || got != 1)
            return false;
        if (buffer[0] == reply::Ack)
            return true;
        auto spec = replySpec(buffer[0]);
        if (spec && spec->payloadLength > 0 &&
            (link.read({buffer, spec->payloadLength}, got) != LinkStatus::Ok ||
             got != spec->payloadLength))
            return false;
    }
}

void roundTrips(benchmark::State& state, LinkBackend& link) {
    const Bytes poll = encodeCommand(13);
    for (auto _ : state) {
        std::uint32_t written = 0;
        if (link.write(poll, written) != LinkStatus::Ok || !awaitAck(link)) {
            state.SkipWithError("no acknowledgement");
            return;
        }
    }
}

bool openApparatus(LinkBackend& link) {
    LineConfig line = apparatusLine;
    line.readTimeoutMs = line.writeTimeoutMs = 1000;
    if (link.open(apparatusDescription, line) != LinkStatus::Ok)
        return false;
    const Bytes hello = helloCommand();
    std::uint32_t written = 0;
    return link.write(hello, written) == LinkStatus::Ok && awaitAck(link);
}

void BM_AckRoundTripInProcess(benchmark::State& state) {
    SystemClock clock;
    SimBackend link(clock, std::make_shared<Apparatus>());
    if (!openApparatus(link)) {
        state.SkipWithError("the built-in simulator did not answer the hello");
        return;
    }
    roundTrips(state, link);
}
BENCHMARK(BM_AckRoundTripInProcess)->Unit(benchmark::kMicrosecond);

using bench::SimProcess;

void BM_AckRoundTripKavroSim(benchmark::State& state) {
    SimProcess sim;
    if (!sim.path()) {
        state.SkipWithError("kavro-sim did not start (build it, or check " KAVRO_SIM ")");
        return;
    }
    SerialBackend link = SerialBackend::forPort(*sim.path());
    if (!openApparatus(link)) {
        state.SkipWithError("kavro-sim did not answer the hello on its pty");
        return;
    }
    roundTrips(state, link);
    link.close();
}
BENCHMARK(BM_AckRoundTripKavroSim)->Unit(benchmark::kMicrosecond);

// What a scan sends: a position and a reading per step, now and then the idle rate and
// the tube current, some acknowledgements and ends of runs.
Bytes replyStream() {
    const char* pieces[] = {"W0384", "S0004D2", "W0385",   "S000A11", "\x06",    "c4C4B40",
                            "I1E",   "W0386",   "S00FFFF", "\x03",    "sABCDEF", "O"};
    Bytes stream;
    while (stream.size() < 64 * 1024)
        for (const char* p : pieces)
            stream.insert(stream.end(), p, p + std::char_traits<char>::length(p));
    return stream;
}

void BM_DecodeReplies(benchmark::State& state) {
    const Bytes stream = replyStream();
    for (auto _ : state) {
        double rates = 0;
        std::int64_t positions = 0;
        for (std::size_t i = 0; i < stream.size();) {
            const std::uint8_t code = stream[i++];
            auto spec = replySpec(code);
            if (!spec)
                continue;
            const std::uint8_t* payload = stream.data() + i;
            i += spec->payloadLength;
            switch (code) {
            case reply::Position:
                positions += decodePosition(payload);
                break;
            case reply::Reading:
                rates += decodeRate(payload);
                break;
            case reply::DisplayRate:
                rates += decodeDisplayRate(payload).value_or(0);
                break;
            case reply::TubeCurrent:
                positions += decodeTubeCurrent(payload);
                break;
            default:
                break;
            }
        }
        benchmark::DoNotOptimize(rates);
        benchmark::DoNotOptimize(positions);
    }
    const double bytes = double(stream.size()) * double(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    // Beside bytes_per_second: what 115,200 baud can bring at most.
    state.counters["line_bytes_per_s"] = lineBytesPerSecond;
}
BENCHMARK(BM_DecodeReplies);

} // namespace

BENCHMARK_MAIN();
