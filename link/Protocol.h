#pragma once

#include "core/Clock.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kavro {

struct SettingsImage;

using Bytes = std::vector<std::uint8_t>;

// What a command sends after its leading bytes.
enum class CommandParameter : std::uint8_t {
    None,       // nothing: the leading bytes are the whole command
    Word,       // a 16-bit value, high byte first
    Byte,       // an 8-bit value
    StepMinus1, // the angular step (1, 2, 4 or 10) as one byte, minus 1
    Image,      // the 64-byte settings image in memory order (see imageWrite*)
};

// One command code: the bytes it sends and whether its acknowledgement (6) is awaited.
// Codes that send nothing (27..35, 43, 45) change only the image or the live record.
struct CommandSpec {
    std::uint8_t code;
    std::uint8_t leadLength; // 0 for the codes that send nothing
    std::uint8_t lead[3];
    CommandParameter parameter;
    bool acknowledged;

    bool sendsBytes() const { return leadLength > 0; }
};

// The command code that stands for "no command".
inline constexpr std::uint8_t noCommand = 47;

// nullopt for a number that is no command code (8, 17, 19, 21 ... 47).
std::optional<CommandSpec> commandSpec(std::uint8_t code);
// Every command code, in code order.
std::span<const CommandSpec> commandTable();

// The bytes of a command; value is the parameter where the code has one (ignored
// otherwise). Codes that send nothing, unknown codes and the image code 41 (which needs
// the image: see correctionSequence) give no bytes.
Bytes encodeCommand(std::uint8_t code, std::int32_t value = 0);

// Sent once after the link is opened, before the 2,000 ms pause and the purges.
Bytes resetCommand();
// The hello: gate time 0.5 s.
Bytes helloCommand();

// A step of a fixed sequence: the bytes, then a pause before the next step.
struct TimedMessage {
    Bytes bytes;
    Millis pauseAfter;
};

// `X`, the 64 image bytes in memory order.
Bytes imageWrite(const SettingsImage& image);
// Command 41 after its image changes: the corrected image, limits 300 and 2400,
// position 900, then the commit `!`.
std::vector<TimedMessage> correctionSequence(const SettingsImage& image);
// At the end of the control thread: high voltage to 0 and off, stop the run if one is
// active, store the image and commit it.
std::vector<TimedMessage> endOfThreadSequence(const SettingsImage& image, bool runActive);

// ---- replies

namespace reply {
inline constexpr std::uint8_t Ack = 6;
inline constexpr std::uint8_t EndOfRun = 3;
inline constexpr std::uint8_t Position = 'W';
inline constexpr std::uint8_t Reading = 'S';
inline constexpr std::uint8_t DisplayRate = 'c';
inline constexpr std::uint8_t ScalarResult = 'C';
inline constexpr std::uint8_t TubeCurrent = 'I';
inline constexpr std::uint8_t Image = 'x';
inline constexpr std::uint8_t Discarded = 's';
inline constexpr std::uint8_t StatusRefresh = 'O';
inline constexpr std::uint8_t ApparatusStop = 'm';
} // namespace reply

inline constexpr std::uint32_t imageSize = 64;

struct ReplySpec {
    std::uint8_t code;
    std::uint8_t payloadLength; // 0, 2, 4, 6 or 64
};

// nullopt for a byte that is no reply code (it is dropped).
std::optional<ReplySpec> replySpec(std::uint8_t code);
std::span<const ReplySpec> replyTable();

// Only the upper-case digits 0-9 and A-F: any other byte among a reply's digits was
// corrupted on the line, and the reply with it.
bool isHexDigits(const std::uint8_t* digits, std::size_t count);
// c - 48 when that is at most 9, else c - 55; see isHexDigits for what is a digit.
int hexDigit(std::uint8_t c);
// Most significant digit first.
std::int64_t hexNumber(const std::uint8_t* digits, std::size_t count);

// `W`: 4 digits, the arm position in 0.05-degree steps (without offset).
std::int32_t decodePosition(const std::uint8_t* digits);
// `S`: 6 digits, counts per second (the apparatus sends rate x 100).
double decodeRate(const std::uint8_t* digits);
// `c`: as decodeRate; nullopt above 5,000,000 (the previous rate stays on display).
std::optional<double> decodeDisplayRate(const std::uint8_t* digits);
// `C`: as decodeRate; nullopt for the digits FFFFFF, a failed measurement.
std::optional<double> decodeScalarResult(const std::uint8_t* digits);
// `I`: 2 digits, microamperes.
std::int32_t decodeTubeCurrent(const std::uint8_t* digits);

} // namespace kavro
