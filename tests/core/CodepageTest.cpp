#include "core/Codepage.h"

#include <gtest/gtest.h>

using namespace kavro;
using namespace std::string_literals;

namespace {

TEST(Codepage, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(utf8ToCp1252(cp1252ToUtf8(all)), all);
}

TEST(Codepage, ConvertsBothWays) {
    struct Case {
        const char* cp1252;
        const char* utf8;
    };
    const Case cases[] = {
        {"plain ASCII", "plain ASCII"},
        {"Gr\xFC\xDF"
         "e \x80",
         "Grüße €"},
        {"\x9F\x8A\x93\x94", "ŸŠ“”"},
        {"\xB0\xB5\xFF", "°µÿ"},
        {"\x81\x8D\x8F\x90\x9D", "\u0081\u008D\u008F\u0090\u009D"}, // unassigned: C1 controls
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cp1252ToUtf8(c.cp1252), c.utf8);
        EXPECT_EQ(utf8ToCp1252(c.utf8), c.cp1252);
    }
}

TEST(Codepage, WhatCp1252CannotHoldBecomesAQuestionMark) {
    struct Case {
        std::string utf8;
        std::string cp1252;
    };
    const Case cases[] = {
        {"日本 ok", "?? ok"},
        {"\U0001F600!", "?!"},
        {"\u0080", "?"},              // byte 0x80 is the euro sign, not this control
        {"a\xC3", "a?"},              // cut sequence at the end
        {"\xC3(", "?("},              // missing continuation keeps the next character
        {"\xC0\xAF", "??"},           // overlong
        {"\xED\xA0\x80", "???"},      // surrogate
        {"\xF4\x90\x80\x80", "????"}, // beyond U+10FFFF
        {"\xFF", "?"},
        {"a\0b"s, "a\0b"s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf8ToCp1252(c.utf8), c.cp1252);
}

TEST(Codepage, NamesTheFirstCharacterCp1252CannotHold) {
    EXPECT_EQ(firstOutsideCp1252("Cu Kα"), U'α');
    EXPECT_EQ(firstOutsideCp1252("€ 5 ‰ naïve ?"), std::nullopt);
    EXPECT_EQ(firstOutsideCp1252("\u0080"), U'\u0080'); // byte 0x80 is the euro sign
    EXPECT_EQ(firstOutsideCp1252("a\xC3"), U'\uFFFD');
}

} // namespace
