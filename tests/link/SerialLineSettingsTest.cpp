#include "link/SerialLineSettings.h"

#include <gtest/gtest.h>

using namespace kavro;

TEST(SerialLineSettings, DataCharacteristicsMapOntoTermios) {
    struct Case {
        std::uint8_t wordLength, stopBits, parity;
        tcflag_t expected; // within CSIZE | CSTOPB | PARENB | PARODD | CMSPAR
    };
    const Case cases[] = {
        {8, 0, 0, CS8},
        {7, 0, 0, CS7},
        {8, 2, 0, CS8 | CSTOPB},
        {8, 0, 1, CS8 | PARENB | PARODD},
        {8, 0, 2, CS8 | PARENB},
        {7, 2, 3, CS7 | CSTOPB | PARENB | CMSPAR | PARODD},
        {8, 0, 4, CS8 | PARENB | CMSPAR},
    };
    const tcflag_t mask = CSIZE | CSTOPB | PARENB | PARODD | CMSPAR;
    for (const Case& c : cases) {
        termios tio{};
        tio.c_cflag = mask | CLOCAL; // everything set before: the mapping must clear
        ASSERT_EQ(applyDataCharacteristics(tio, c.wordLength, c.stopBits, c.parity), FT_OK);
        EXPECT_EQ(tio.c_cflag & mask, c.expected)
            << int(c.wordLength) << "/" << int(c.stopBits) << "/" << int(c.parity);
        EXPECT_TRUE(tio.c_cflag & CLOCAL);
    }
}

TEST(SerialLineSettings, RefusedValuesLeaveTheLineAlone) {
    termios tio{};
    makeRawLine(tio);
    const termios before = tio;
    EXPECT_EQ(applyDataCharacteristics(tio, 6, 0, 0), FT_INVALID_PARAMETER);
    EXPECT_EQ(applyDataCharacteristics(tio, 8, 1, 0), FT_INVALID_PARAMETER);
    EXPECT_EQ(applyDataCharacteristics(tio, 8, 0, 5), FT_INVALID_PARAMETER);
    EXPECT_EQ(applyFlowControl(tio, 0x0200, 17, 19), FT_INVALID_PARAMETER);
    EXPECT_EQ(tio.c_cflag, before.c_cflag);
    EXPECT_EQ(tio.c_iflag, before.c_iflag);
    EXPECT_FALSE(termiosSpeed(115201));
    EXPECT_EQ(termiosSpeed(115200), speed_t(B115200));
}

TEST(SerialLineSettings, FlowControlModesReplaceEachOther) {
    termios tio{};
    makeRawLine(tio);
    ASSERT_EQ(applyFlowControl(tio, 0x0100, 17, 19), FT_OK);
    EXPECT_TRUE(tio.c_cflag & CRTSCTS);
    ASSERT_EQ(applyFlowControl(tio, 0x0400, 17, 19), FT_OK);
    EXPECT_FALSE(tio.c_cflag & CRTSCTS);
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF), tcflag_t(IXON | IXOFF));
    ASSERT_EQ(applyFlowControl(tio, 0x0000, 17, 19), FT_OK);
    EXPECT_FALSE(tio.c_cflag & CRTSCTS);
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | IXANY), 0u);
}
