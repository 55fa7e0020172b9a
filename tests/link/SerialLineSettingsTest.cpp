#include "link/SerialLineSettings.h"

#include <gtest/gtest.h>

using namespace kavro;

TEST(SerialLineSettings, FramingMapsOntoTermios) {
    struct Case {
        std::uint8_t dataBits;
        StopBits stopBits;
        Parity parity;
        tcflag_t expected; // within CSIZE | CSTOPB | PARENB | PARODD | CMSPAR
    };
    const Case cases[] = {
        {8, StopBits::One, Parity::None, CS8},
        {7, StopBits::One, Parity::None, CS7},
        {8, StopBits::Two, Parity::None, CS8 | CSTOPB},
        {8, StopBits::One, Parity::Odd, CS8 | PARENB | PARODD},
        {8, StopBits::One, Parity::Even, CS8 | PARENB},
        {7, StopBits::Two, Parity::Mark, CS7 | CSTOPB | PARENB | CMSPAR | PARODD},
        {8, StopBits::One, Parity::Space, CS8 | PARENB | CMSPAR},
    };
    const tcflag_t mask = CSIZE | CSTOPB | PARENB | PARODD | CMSPAR;
    for (const Case& c : cases) {
        termios tio{};
        tio.c_cflag = mask | CLOCAL; // everything set before: the mapping must clear
        LineConfig line;
        line.dataBits = c.dataBits;
        line.stopBits = c.stopBits;
        line.parity = c.parity;
        ASSERT_EQ(applyLine(tio, line), LinkStatus::Ok);
        EXPECT_EQ(tio.c_cflag & mask, c.expected)
            << int(c.dataBits) << "/" << int(c.stopBits) << "/" << int(c.parity);
        EXPECT_TRUE(tio.c_cflag & CLOCAL);
        EXPECT_EQ(cfgetospeed(&tio), speed_t(B115200));
    }
}

TEST(SerialLineSettings, RefusedValuesLeaveTheLineAlone) {
    termios tio{};
    makeRawLine(tio);
    const termios before = tio;
    LineConfig sixBits, dtrDsr, oddSpeed;
    sixBits.dataBits = 6;
    dtrDsr.flowControl = FlowControl::DtrDsr;
    oddSpeed.baudRate = 115201;
    oddSpeed.parity = Parity::Even; // refused whole: the parity is not taken either
    EXPECT_EQ(applyLine(tio, sixBits), LinkStatus::InvalidParameter);
    EXPECT_EQ(applyLine(tio, dtrDsr), LinkStatus::InvalidParameter);
    EXPECT_EQ(applyLine(tio, oddSpeed), LinkStatus::InvalidBaudRate);
    EXPECT_EQ(tio.c_cflag, before.c_cflag);
    EXPECT_EQ(tio.c_iflag, before.c_iflag);
    EXPECT_EQ(cfgetospeed(&tio), cfgetospeed(&before));
}

TEST(SerialLineSettings, FlowControlModesReplaceEachOther) {
    termios tio{};
    makeRawLine(tio);
    LineConfig line;
    line.flowControl = FlowControl::RtsCts;
    ASSERT_EQ(applyLine(tio, line), LinkStatus::Ok);
    EXPECT_TRUE(tio.c_cflag & CRTSCTS);
    line.flowControl = FlowControl::XonXoff;
    ASSERT_EQ(applyLine(tio, line), LinkStatus::Ok);
    EXPECT_FALSE(tio.c_cflag & CRTSCTS);
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF), tcflag_t(IXON | IXOFF));
    EXPECT_EQ(tio.c_cc[VSTART], 17);
    line.flowControl = FlowControl::None;
    ASSERT_EQ(applyLine(tio, line), LinkStatus::Ok);
    EXPECT_FALSE(tio.c_cflag & CRTSCTS);
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | IXANY), 0u);
}
