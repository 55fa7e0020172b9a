#include "sim/ReplyLine.h"

#include "sim/TraceText.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace kavro {

namespace {

// Bytes the host has not taken beyond this are lost, as on a full converter buffer.
constexpr std::size_t outputCapacity = 64 * 1024;
// None of them is a reply code.
constexpr std::array<std::uint8_t, 8> garbageBytes{0x00, 0x11, 0x13, 0x7F, 0xFF, 'z', '?', 0x0D};

} // namespace

ReplyLine::ReplyLine(ApparatusFaults& faults, std::uint64_t seed, const Trace& trace)
    : faults_(faults), noise_(seed ^ 0x9E3779B97F4A7C15ull), trace_(trace) {}

void ReplyLine::note(const std::string& line) const {
    if (trace_)
        trace_(line);
}

void ReplyLine::sendCode(std::uint8_t code, const char* meaning) {
    emit({code}, codeText(code) + " (" + meaning + ")", false);
}

void ReplyLine::sendDigits(char code, std::uint32_t value, int digits, const std::string& meaning) {
    char text[16];
    std::snprintf(text, sizeof text, "%c%0*X", code, digits, value);
    emit(std::vector<std::uint8_t>(text, text + 1 + digits),
         std::string(text, 1) + " " + std::string(text + 1) + " (" + meaning + ")", true);
}

void ReplyLine::sendBytes(char code, const std::uint8_t* data, std::size_t count,
                          const std::string& meaning) {
    std::vector<std::uint8_t> bytes(data, data + count);
    bytes.insert(bytes.begin(), static_cast<std::uint8_t>(code));
    emit(std::move(bytes), std::string(1, code) + " " + hexText(data, count) + " (" + meaning + ")",
         false);
}

void ReplyLine::emit(std::vector<std::uint8_t> bytes, std::string line, bool hasDigits) {
    if (silent())
        return;
    if (faults_.garbageBetweenReplies) {
        const auto count = 1 + noise_() % 2;
        for (unsigned i = 0; i < count; ++i) {
            const auto b = garbageBytes[noise_() % garbageBytes.size()];
            note("< " + codeText(b) + " (garbage)");
            push(b);
        }
    }
    if (hasDigits && faults_.cutPayload) {
        faults_.cutPayload = false;
        silenced_ = true;
        bytes.resize(1 + (bytes.size() - 1) / 2);
        line += " cut short after " + std::to_string(bytes.size() - 1) + " digits, then silence";
    }
    note("< " + line);
    for (std::uint8_t b : bytes)
        push(b);
}

void ReplyLine::push(std::uint8_t b) {
    if (dropped_)
        return;
    if (faults_.dropLinkAfterBytes != dropArmedAt_) {
        dropArmedAt_ = faults_.dropLinkAfterBytes;
        bytesSinceArmed_ = 0;
    }
    if (dropArmedAt_ >= 0 && bytesSinceArmed_ >= dropArmedAt_) {
        dropped_ = true;
        faults_.dropLinkAfterBytes = dropArmedAt_ = -1;
        note("-- link dropped");
        return;
    }
    output_.push_back(b);
    ++bytesSinceArmed_;
    if (output_.size() > outputCapacity)
        output_.pop_front();
}

void ReplyLine::fallSilent(const std::string& why) {
    note("-- silent: " + why);
    silenced_ = true;
}

void ReplyLine::reconnect() {
    connected_ = true;
    dropped_ = false;
    silenced_ = false;
    output_.clear();
    bytesSinceArmed_ = 0;
}

void ReplyLine::disconnect() {
    connected_ = false;
    output_.clear();
}

std::size_t ReplyLine::take(std::uint8_t* buffer, std::size_t max) {
    const std::size_t n = std::min(max, output_.size());
    std::copy_n(output_.begin(), n, buffer);
    output_.erase(output_.begin(), output_.begin() + static_cast<std::ptrdiff_t>(n));
    return n;
}

} // namespace kavro
