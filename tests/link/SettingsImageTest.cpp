#include "link/SettingsImage.h"

#include <gtest/gtest.h>

using namespace kavro;

namespace {

// Every byte different, so a field read from or written to a wrong offset shows.
SettingsImage::Raw pattern() {
    SettingsImage::Raw raw;
    for (std::size_t i = 0; i < raw.size(); ++i)
        raw[i] = static_cast<std::uint8_t>(0xA0 + i);
    return raw;
}

SettingsImage::Raw validReply() {
    SettingsImage::Raw raw{};
    const std::uint8_t head[10] = {0x00, 0x00, 0x03, 0x84, 0x03, 0x84, 0x01, 0x2C, 0x09, 0x60};
    std::copy(std::begin(head), std::end(head), raw.begin());
    raw[54] = 'W';
    raw[55] = 'W';
    return raw;
}

} // namespace

TEST(SettingsImage, ReplyWordsHighByteFirstAndWrittenBackLowByteFirst) {
    SettingsImage image = SettingsImage::fromReply(validReply());
    EXPECT_EQ(image.angleOffset, 0);
    EXPECT_EQ(image.lastPosition, 900);
    EXPECT_EQ(image.lastPositionCopy, 900);
    EXPECT_EQ(image.armMinStored, 300);
    EXPECT_EQ(image.armMaxStored, 2400);

    auto memory = image.toMemory();
    const std::uint8_t expected[10] = {0x00, 0x00, 0x84, 0x03, 0x84, 0x03, 0x2C, 0x01, 0x60, 0x09};
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), memory.begin()));
}

TEST(SettingsImage, LaterFieldsAreLowByteFirstInBothDirections) {
    SettingsImage::Raw raw = validReply();
    raw[10] = 0x14; // dwell 20
    raw[12] = 0x0A; // angular step 10
    raw[14] = 95;
    raw[15] = 2;
    raw[16] = 0x2C; // rois[0].start 300
    raw[17] = 0x01;
    raw[18] = 0xFF; // rois[0].end -1
    raw[19] = 0xFF;
    raw[34] = 0x60; // rois[4].end 2400
    raw[35] = 0x09;
    raw[36] = 0x81; // filter thickness 1.0
    raw[46] = 0x10; // count time 0x00012710 = 75536
    raw[47] = 0x27;
    raw[48] = 0x01;
    raw[50] = 130;
    raw[53] = 1;
    raw[63] = 0x5A;
    for (const SettingsImage& image :
         {SettingsImage::fromReply(raw), SettingsImage::fromMemory(raw)}) {
        EXPECT_EQ(image.dwell, 20);
        EXPECT_EQ(image.angularStep, 10);
        EXPECT_EQ(image.hvSetting, 95);
        EXPECT_EQ(image.roiCount, 2);
        EXPECT_EQ(image.rois[0].start, 300);
        EXPECT_EQ(image.rois[0].end, -1);
        EXPECT_EQ(image.rois[4].end, 2400);
        EXPECT_EQ(image.filterThickness, (Real6{0x81, 0, 0, 0, 0, 0}));
        EXPECT_EQ(image.countTime, 75536);
        EXPECT_EQ(image.hvLimit, 130);
        EXPECT_EQ(image.offsetEnabled, 1);
        EXPECT_EQ(image.unused[7], 0x5A);
    }
    // From the reply only the first five words turn round on their way to memory.
    auto memory = SettingsImage::fromReply(raw).toMemory();
    for (std::size_t i = 10; i < raw.size(); ++i)
        EXPECT_EQ(memory[i], raw[i]) << "byte " << i;
}

TEST(SettingsImage, EveryByteSurvivesBothOrders) {
    const auto raw = pattern();
    EXPECT_EQ(SettingsImage::fromMemory(raw).toMemory(), raw);

    auto fromReply = SettingsImage::fromReply(raw).toMemory();
    for (std::size_t i = 0; i < raw.size(); ++i) {
        std::size_t source = i < 10 ? (i ^ 1) : i;
        EXPECT_EQ(fromReply[i], raw[source]) << "byte " << i;
    }
}

TEST(SettingsImage, Validity) {
    struct Case {
        char marker0, marker1;
        std::uint16_t armMin, armMax;
        bool valid;
    };
    const Case cases[] = {
        {'W', 'W', 300, 2400, true},   {'W', 'N', 300, 2400, false}, {'N', 'W', 300, 2400, false},
        {'W', 'W', 300, 3601, false},  {'W', 'W', 300, 3600, true},  {'W', 'W', 2400, 2400, false},
        {'W', 'W', 2401, 2400, false}, {'w', 'w', 300, 2400, false},
    };
    for (const Case& c : cases) {
        SettingsImage image;
        image.marker = {std::uint8_t(c.marker0), std::uint8_t(c.marker1)};
        image.armMinStored = c.armMin;
        image.armMaxStored = c.armMax;
        EXPECT_EQ(image.isValid(), c.valid)
            << c.marker0 << c.marker1 << " " << c.armMin << " " << c.armMax;
    }
}

// Memory the program never wrote may hold a step or full scale no scan runs with.
TEST(SettingsImage, MendingSetsOnlyAnUnusableStepOrFullScale) {
    for (const std::uint16_t step : {1, 2, 4, 10}) {
        SettingsImage image;
        image.angularStep = step;
        image.rangeChoice = 10;
        image.mendSettings();
        EXPECT_EQ(image.angularStep, step);
        EXPECT_EQ(image.rangeChoice, 10);
    }
    SettingsImage odd;
    odd.applyArmDefaults();
    odd.applyCorrectionDefaults();
    odd.angularStep = 7;
    odd.rangeChoice = 12;
    odd.countTime = 64356;
    odd.mendSettings();
    EXPECT_EQ(odd.angularStep, 1);
    EXPECT_EQ(odd.rangeChoice, 0);
    EXPECT_EQ(odd.countTime, 64356); // the apparatus's own, however slow
}

TEST(SettingsImage, CorrectionWritesTheDefaultsAndKeepsTheUnusedBytes) {
    SettingsImage image = SettingsImage::fromMemory(pattern());
    ASSERT_FALSE(image.isValid());
    image.applyArmDefaults();
    image.applyCorrectionDefaults();
    EXPECT_TRUE(image.isValid());

    SettingsImage::Raw expected{};
    const std::uint8_t head[16] = {0x00, 0x00, 0x84, 0x03, 0x84, 0x03, 0x2C, 0x01,
                                   0x60, 0x09, 20,   0,    1,    0,    95,   0};
    std::copy(std::begin(head), std::end(head), expected.begin());
    expected[46] = 100;
    expected[50] = 130;
    expected[51] = 1;
    expected[53] = 1;
    expected[54] = 'W';
    expected[55] = 'W';
    auto raw = pattern();
    std::copy(raw.begin() + 56, raw.end(), expected.begin() + 56);
    EXPECT_EQ(image.toMemory(), expected);
}
