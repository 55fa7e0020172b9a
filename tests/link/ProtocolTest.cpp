#include "link/Protocol.h"

#include "link/SettingsImage.h"

#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <string>

using namespace kavro;

namespace {

Bytes bytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

const std::uint8_t* digits(const char* text) {
    return reinterpret_cast<const std::uint8_t*>(text);
}

struct CommandCase {
    std::uint8_t code;
    std::int32_t value;
    Bytes expected;
};

// clang-format off
const CommandCase commandCases[] = {
    {0,  0,    {0x01}},
    {1,  900,  {0x1B, 0x03, 0x84}},
    {2,  7,    {'S', 0x00}},
    {3,  0,    {0x05}},
    {4,  100,  {'C', 0x00, 0x64}},
    {5,  300,  {'a', 0x01, 0x2C}},
    {6,  2400, {'A', 0x09, 0x60}},
    {7,  900,  {'W', 0x03, 0x84}},
    {9,  0,    {'H'}},
    {10, 0,    {'h'}},
    {11, 0,    {'G'}},
    {12, 0,    {'g'}},
    {13, 0,    {0x0E}},
    {14, 200,  {'T', 0x00, 0xC8}}, // a 2.0 s gate
    {15, 0,    {'e'}},
    {16, 1,    {'S', 0x00}},
    {16, 10,   {'S', 0x09}},
    {18, 3,    {'S', 0x00}},
    {20, 2600, {0x1B, 0x0A, 0x28}},
    {20, -5,   {0x1B, 0xFF, 0xFB}}, // a target below zero after the offset
    {24, 0,    {'O', 0x00, 0x00}},
    {26, 95,   {'V', 0x5F}},
    {27, 1,    {}}, {28, 1, {}}, {29, 1, {}}, {30, 1, {}}, {31, 1, {}},
    {32, 1,    {}}, {33, 1, {}}, {34, 1, {}}, {35, 1, {}},
    {37, 9,    {'T', 0x00, 0x02}},
    {38, 9,    {'T', 0x00, 0x32}},
    {40, 0,    {'x'}},
    {41, 0,    {}}, // needs the image: correctionSequence
    {43, 1,    {}},
    {44, 0,    {'P'}},
    {45, 1,    {}},
};
// clang-format on

} // namespace

TEST(Commands, EveryCodeSendsItsBytes) {
    for (const CommandCase& c : commandCases)
        EXPECT_EQ(encodeCommand(c.code, c.value), c.expected) << "code " << int(c.code);
}

TEST(Commands, TableHoldsExactlyTheCodesAndTheirAcknowledgement) {
    std::set<int> listed;
    for (const CommandCase& c : commandCases)
        listed.insert(c.code);
    for (int code = 0; code < 64; ++code) {
        auto spec = commandSpec(static_cast<std::uint8_t>(code));
        ASSERT_EQ(spec.has_value(), listed.count(code) == 1) << "code " << code;
        if (!spec)
            continue;
        // Every command that sends bytes waits for its 6, except the image write.
        bool expectAck = spec->sendsBytes() && code != 41;
        EXPECT_EQ(spec->acknowledged, expectAck) << "code " << code;
    }
    EXPECT_FALSE(commandSpec(noCommand));
    EXPECT_EQ(commandTable().size(), listed.size());
}

TEST(Commands, ResetAndHello) {
    EXPECT_EQ(resetCommand(), bytesOf("R"));
    EXPECT_EQ(helloCommand(), (Bytes{'T', 0x00, 0x32}));
}

TEST(Commands, CorrectionSequenceWritesImageThenLimitsPositionAndCommit) {
    SettingsImage image;
    image.dwell = 20;
    auto steps = correctionSequence(image);
    ASSERT_EQ(steps.size(), 5u);
    auto raw = image.toMemory();
    Bytes block{'X'};
    block.insert(block.end(), raw.begin(), raw.end());
    EXPECT_EQ(steps[0].bytes, block);
    EXPECT_EQ(steps[1].bytes, (Bytes{'a', 0x01, 0x2C}));
    EXPECT_EQ(steps[2].bytes, (Bytes{'A', 0x09, 0x60}));
    EXPECT_EQ(steps[3].bytes, (Bytes{'W', 0x03, 0x84}));
    EXPECT_EQ(steps[4].bytes, bytesOf("!"));
    std::vector<Millis> pauses;
    for (const auto& s : steps)
        pauses.push_back(s.pauseAfter);
    EXPECT_EQ(pauses, (std::vector<Millis>{1200, 100, 100, 100, 500}));
}

TEST(Commands, EndOfThreadStopsOnlyAnActiveRun) {
    SettingsImage image;
    auto flatten = [](const std::vector<TimedMessage>& steps) {
        std::string text;
        for (const auto& s : steps)
            text += std::string(s.bytes.begin(), s.bytes.begin() + 1) + "/" +
                    std::to_string(s.pauseAfter) + " ";
        return text;
    };
    EXPECT_EQ(flatten(endOfThreadSequence(image, false)), "V/50 h/50 X/1200 !/1000 ");
    EXPECT_EQ(flatten(endOfThreadSequence(image, true)), "V/50 h/50 P/200 X/1200 !/1000 ");
    auto steps = endOfThreadSequence(image, false);
    EXPECT_EQ(steps[0].bytes, (Bytes{'V', 0x00}));
    EXPECT_EQ(steps[2].bytes.size(), 1u + SettingsImage::size);
}

TEST(Replies, PayloadLengths) {
    const std::pair<std::uint8_t, int> cases[] = {
        {6, 0},   {3, 0},    {'W', 4}, {'S', 6}, {'c', 6}, {'C', 6},
        {'I', 2}, {'x', 64}, {'s', 6}, {'O', 0}, {'m', 0},
    };
    for (auto [code, length] : cases) {
        auto spec = replySpec(code);
        ASSERT_TRUE(spec) << int(code);
        EXPECT_EQ(spec->payloadLength, length) << int(code);
    }
    for (std::uint8_t stray : {std::uint8_t{0}, std::uint8_t{'w'}, std::uint8_t{'X'},
                               std::uint8_t{'0'}, std::uint8_t{0xFF}})
        EXPECT_FALSE(replySpec(stray)) << int(stray);
    EXPECT_EQ(replyTable().size(), std::size(cases));
}

TEST(Replies, OnlyUpperCaseHexDigitsMakeAnUncorruptedReply) {
    for (const char* clean : {"001F40", "0123456789ABCDEF", ""})
        EXPECT_TRUE(isHexDigits(digits(clean), std::strlen(clean))) << clean;
    for (const char* corrupted : {"00/F40", "001f40", "0G", ":", "@", "00 F40"})
        EXPECT_FALSE(isHexDigits(digits(corrupted), std::strlen(corrupted))) << corrupted;
    const std::uint8_t high[] = {'0', 0xB0};
    EXPECT_FALSE(isHexDigits(high, 2));
}

TEST(Replies, HexDigitsFollowTheApparatusRule) {
    EXPECT_EQ(hexDigit('0'), 0);
    EXPECT_EQ(hexDigit('9'), 9);
    EXPECT_EQ(hexDigit('A'), 10);
    EXPECT_EQ(hexDigit('F'), 15);
    // Not expected on the wire, but decoded by the same two rules.
    EXPECT_EQ(hexDigit('a'), 42);
    EXPECT_EQ(hexDigit('/'), -1);
    EXPECT_EQ(hexNumber(digits("0384"), 4), 900);
}

TEST(Replies, Scaling) {
    EXPECT_EQ(decodePosition(digits("0384")), 900);
    EXPECT_EQ(decodePosition(digits("0000")), 0);
    EXPECT_EQ(decodePosition(digits("0960")), 2400);
    EXPECT_DOUBLE_EQ(decodeRate(digits("0004D2")), 12.34);
    EXPECT_DOUBLE_EQ(decodeRate(digits("FFFFFF")), 167772.15);
    EXPECT_EQ(decodeTubeCurrent(digits("1E")), 30);
}

TEST(Replies, DisplayRateAboveFiveMillionIsIgnored) {
    EXPECT_FALSE(decodeDisplayRate(digits("4C4B41")));
    ASSERT_TRUE(decodeDisplayRate(digits("4C4B40")));
    EXPECT_DOUBLE_EQ(*decodeDisplayRate(digits("4C4B40")), 50000.00);
    EXPECT_DOUBLE_EQ(*decodeDisplayRate(digits("000000")), 0.0);
}

TEST(Replies, ScalarResultAllFsMeansFailed) {
    EXPECT_FALSE(decodeScalarResult(digits("FFFFFF")));
    ASSERT_TRUE(decodeScalarResult(digits("FFFFFE")));
    EXPECT_DOUBLE_EQ(*decodeScalarResult(digits("FFFFFE")), 167772.14);
    EXPECT_DOUBLE_EQ(*decodeScalarResult(digits("0004D2")), 12.34);
}
