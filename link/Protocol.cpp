#include "link/Protocol.h"

#include "link/SettingsImage.h"

#include <algorithm>
#include <array>

namespace kavro {

namespace {

using P = CommandParameter;

constexpr CommandSpec sendsNothing(std::uint8_t code) {
    return {code, 0, {}, P::None, false};
}

// clang-format off
constexpr std::array<CommandSpec, 36> commands{{
    {0,  1, {0x01},       P::None,       true},  // coarse angle calibration
    {1,  1, {0x1B},       P::Word,       true},  // target: aligned start
    {2,  2, {'S', 0x00},  P::None,       true},  // alignment run
    {3,  1, {0x05},       P::None,       true},  // after the hello
    {4,  1, {'C'},        P::Word,       true},  // scalar count, hundredths of a second
    {5,  1, {'a'},        P::Word,       true},  // lower arm limit
    {6,  1, {'A'},        P::Word,       true},  // upper arm limit
    {7,  1, {'W'},        P::Word,       true},  // declare the arm position
    {9,  1, {'H'},        P::None,       true},  // high voltage on
    {10, 1, {'h'},        P::None,       true},  // high voltage off
    {11, 1, {'G'},        P::None,       true},  // loudspeaker on
    {12, 1, {'g'},        P::None,       true},  // loudspeaker off
    {13, 1, {0x0E},       P::None,       true},  // status poll
    {14, 1, {'T'},        P::Word,       true},  // gate time of a scan step
    {15, 1, {'e'},        P::None,       true},  // end the scalar wait
    {16, 1, {'S'},        P::StepMinus1, true},  // counting run
    {18, 2, {'S', 0x00},  P::None,       true},  // run in 0.05-degree steps (moves)
    {20, 1, {0x1B},       P::Word,       true},  // target of the next run
    {24, 1, {'O'},        P::Word,       true},  // angle offset
    {26, 1, {'V'},        P::Byte,       true},  // high voltage, units of 4 V
    sendsNothing(27), sendsNothing(28), sendsNothing(29), sendsNothing(30),
    sendsNothing(31), sendsNothing(32), sendsNothing(33), sendsNothing(34),
    sendsNothing(35),
    {37, 3, {'T', 0x00, 0x02}, P::None,  true},  // gate 0.02 s
    {38, 3, {'T', 0x00, 0x32}, P::None,  true},  // gate 0.5 s
    {40, 1, {'x'},        P::None,       true},  // request the image
    {41, 1, {'X'},        P::Image,      false}, // write the corrected image
    sendsNothing(43),
    {44, 1, {'P'},        P::None,       true},  // stop the run
    sendsNothing(45),
}};

constexpr std::array<ReplySpec, 11> replies{{
    {reply::Ack, 0},
    {reply::EndOfRun, 0},
    {reply::Position, 4},
    {reply::Reading, 6},
    {reply::DisplayRate, 6},
    {reply::ScalarResult, 6},
    {reply::TubeCurrent, 2},
    {reply::Image, imageSize},
    {reply::Discarded, 6},
    {reply::StatusRefresh, 0},
    {reply::ApparatusStop, 0},
}};
// clang-format on

constexpr std::int64_t displayRateLimit = 5'000'000;

void appendWord(Bytes& out, std::int32_t v) {
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
}

constexpr std::int32_t correctedArmMin = 300;
constexpr std::int32_t correctedArmMax = 2400;
constexpr std::int32_t correctedPosition = 900;

} // namespace

std::span<const CommandSpec> commandTable() {
    return commands;
}

std::optional<CommandSpec> commandSpec(std::uint8_t code) {
    auto it = std::find_if(commands.begin(), commands.end(),
                           [code](const CommandSpec& c) { return c.code == code; });
    if (it == commands.end())
        return std::nullopt;
    return *it;
}

Bytes encodeCommand(std::uint8_t code, std::int32_t value) {
    auto spec = commandSpec(code);
    if (!spec || spec->parameter == P::Image)
        return {};
    Bytes out(spec->lead, spec->lead + spec->leadLength);
    switch (spec->parameter) {
    case P::Word:
        appendWord(out, value);
        break;
    case P::Byte:
        out.push_back(static_cast<std::uint8_t>(value & 0xFF));
        break;
    case P::StepMinus1:
        out.push_back(static_cast<std::uint8_t>((value - 1) & 0xFF));
        break;
    case P::None:
    case P::Image:
        break;
    }
    return out;
}

Bytes resetCommand() {
    return {'R'};
}

Bytes helloCommand() {
    return encodeCommand(38);
}

Bytes imageWrite(const SettingsImage& image) {
    Bytes out{'X'};
    auto raw = image.toMemory();
    out.insert(out.end(), raw.begin(), raw.end());
    return out;
}

std::vector<TimedMessage> correctionSequence(const SettingsImage& image) {
    return {
        {imageWrite(image), 1200},
        {encodeCommand(5, correctedArmMin), 100},
        {encodeCommand(6, correctedArmMax), 100},
        {encodeCommand(7, correctedPosition), 100},
        {{'!'}, 500},
    };
}

std::vector<TimedMessage> endOfThreadSequence(const SettingsImage& image, bool runActive) {
    std::vector<TimedMessage> out{
        {encodeCommand(26, 0), 50},
        {encodeCommand(10), 50},
    };
    if (runActive)
        out.push_back({encodeCommand(44), 200});
    out.push_back({imageWrite(image), 1200});
    out.push_back({{'!'}, 1000});
    return out;
}

std::span<const ReplySpec> replyTable() {
    return replies;
}

std::optional<ReplySpec> replySpec(std::uint8_t code) {
    auto it = std::find_if(replies.begin(), replies.end(),
                           [code](const ReplySpec& r) { return r.code == code; });
    if (it == replies.end())
        return std::nullopt;
    return *it;
}

bool isHexDigits(const std::uint8_t* digits, std::size_t count) {
    return std::all_of(digits, digits + count, [](std::uint8_t c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
    });
}

int hexDigit(std::uint8_t c) {
    int d = int(c) - 48;
    return d <= 9 ? d : int(c) - 55;
}

std::int64_t hexNumber(const std::uint8_t* digits, std::size_t count) {
    std::int64_t value = 0;
    for (std::size_t i = 0; i < count; ++i)
        value = value * 16 + hexDigit(digits[i]);
    return value;
}

std::int32_t decodePosition(const std::uint8_t* digits) {
    return static_cast<std::int32_t>(hexNumber(digits, 4));
}

double decodeRate(const std::uint8_t* digits) {
    return static_cast<double>(hexNumber(digits, 6)) / 100.0;
}

std::optional<double> decodeDisplayRate(const std::uint8_t* digits) {
    if (hexNumber(digits, 6) > displayRateLimit)
        return std::nullopt;
    return decodeRate(digits);
}

std::optional<double> decodeScalarResult(const std::uint8_t* digits) {
    if (std::all_of(digits, digits + 6, [](std::uint8_t c) { return c == 'F'; }))
        return std::nullopt;
    return decodeRate(digits);
}

std::int32_t decodeTubeCurrent(const std::uint8_t* digits) {
    return static_cast<std::int32_t>(hexNumber(digits, 2));
}

} // namespace kavro
