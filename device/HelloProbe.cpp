#include "device/HelloProbe.h"

#include "link/Protocol.h"
#include "link/SettingsImage.h"

#include <algorithm>
#include <array>
#include <optional>

namespace kavro {

namespace {

constexpr Millis answerTime = 3000;
constexpr std::uint8_t readImageCode = 40;

bool sendAll(LinkBackend& backend, const Bytes& bytes) {
    std::uint32_t written = 0;
    return backend.write(bytes, written) == LinkStatus::Ok && written == bytes.size();
}

// Reads single bytes until stop() holds for one of them; false at the deadline or on a
// failure. Other replies (the idle rate, ...) are passed over.
template <typename Stop> bool readUntil(LinkBackend& backend, Clock& clock, Stop stop) {
    const Millis deadline = clock.now() + answerTime;
    while (clock.now() < deadline) {
        std::uint32_t waiting = 0;
        if (backend.waitForData(deadline - clock.now(), waiting) != LinkStatus::Ok)
            return false;
        if (waiting == 0)
            continue;
        std::uint8_t byte = 0;
        std::uint32_t received = 0;
        if (backend.read({&byte, 1}, received) != LinkStatus::Ok)
            return false;
        if (received == 1 && stop(byte))
            return true;
    }
    return false;
}

std::optional<SettingsImage> readImage(LinkBackend& backend, Clock& clock) {
    if (!sendAll(backend, encodeCommand(readImageCode)) ||
        !readUntil(backend, clock, [](std::uint8_t b) { return b == reply::Image; }))
        return std::nullopt;
    std::array<std::uint8_t, SettingsImage::size> bytes{};
    std::size_t have = 0;
    const bool complete = readUntil(backend, clock, [&](std::uint8_t b) {
        bytes[have++] = b;
        return have == bytes.size();
    });
    if (!complete)
        return std::nullopt;
    return SettingsImage::fromReply(bytes);
}

} // namespace

HelloAnswer tryHello(LinkBackend& backend, const std::string& description, Clock& clock) {
    HelloAnswer answer;
    if (backend.open(description, apparatusLine) != LinkStatus::Ok) {
        answer.openError = backend.lastError();
        return answer;
    }
    answer.opened = true;
    if (sendAll(backend, resetCommand())) {
        clock.sleepFor(apparatusResetPauseMs);
        backend.flush(LinkBuffers::Both);
        answer.answered = sendAll(backend, helloCommand()) &&
                          readUntil(backend, clock, [](std::uint8_t b) { return b == reply::Ack; });
    }
    if (answer.answered)
        if (auto image = readImage(backend, clock))
            answer.marker.assign(image->marker.begin(), image->marker.end());
    backend.close();
    return answer;
}

} // namespace kavro
