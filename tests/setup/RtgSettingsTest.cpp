#include "setup/RtgSettings.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace kavro;
using namespace kavro::test;

namespace {

class RtgSettingsTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        file.emplace(dir / "rtg.ini");
    }
    std::optional<ProfileFile> file;
};

TEST_F(RtgSettingsTest, NoFileGivesTheDefaults) {
    EXPECT_EQ(readScanTime(*file), 1);
    EXPECT_EQ(readScanRes(*file), 0);
    EXPECT_TRUE(readShowHints(*file));
    EXPECT_TRUE(readShowWarns(*file));
    EXPECT_EQ(readInstrumentSettings(*file, "MQ000001"), (InstrumentSettings{50, 1, 95}));
}

TEST_F(RtgSettingsTest, SwitchesAreOnOnlyForOne) {
    struct Case {
        const char* value;
        bool on;
    };
    for (const auto& c : {Case{"1", true}, Case{"0", false}, Case{"2", false}, Case{"x", false},
                          Case{"01", true}}) {
        writeText(dir / "rtg.ini",
                  std::string("[Hints]\nshow=") + c.value + "\n[Warns]\nshow=" + c.value + "\n");
        EXPECT_EQ(readShowHints(*file), c.on) << c.value;
        EXPECT_EQ(readShowWarns(*file), c.on) << c.value;
    }
    ASSERT_TRUE(writeShowHints(*file, false));
    ASSERT_TRUE(writeShowWarns(*file, true));
    EXPECT_EQ(readText(dir / "rtg.ini"), "[Hints]\nshow=0\n[Warns]\nshow=1\n");
}

TEST_F(RtgSettingsTest, InstrumentValuesAreNarrowedToTheirWidth) {
    writeText(dir / "rtg.ini", "[SN1]\nTRATE=70000\nARATE=-1\nRTGV=300\n");
    EXPECT_EQ(readInstrumentSettings(*file, "sn1"), (InstrumentSettings{4464, 0, 44}));
}

TEST_F(RtgSettingsTest, ValuesRoundTripAndInstrumentsKeepTheirOwn) {
    ASSERT_TRUE(writeScanTime(*file, 25));
    ASSERT_TRUE(writeScanRes(*file, 3));
    ASSERT_TRUE(writeInstrumentSettings(*file, "FT1ABCD", {100, 4, 200}));
    ASSERT_TRUE(writeInstrumentSettings(*file, "FT2WXYZ", {20, 10, 75}));
    ASSERT_TRUE(writeInstrumentSettings(*file, "FT1ABCD", {30, 2, 90}));
    EXPECT_EQ(readScanTime(*file), 25);
    EXPECT_EQ(readScanRes(*file), 3);
    EXPECT_EQ(readInstrumentSettings(*file, "FT1ABCD"), (InstrumentSettings{30, 2, 90}));
    EXPECT_EQ(readInstrumentSettings(*file, "FT2WXYZ"), (InstrumentSettings{20, 10, 75}));
    EXPECT_EQ(readInstrumentSettings(*file, "FT3NEW"), (InstrumentSettings{50, 1, 95}));
}

} // namespace
