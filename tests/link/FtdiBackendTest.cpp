#include "link/FtdiBackend.h"

#include "link/D2XXUnit.h"

#include <gtest/gtest.h>

using namespace kavro;

// Assumes no FTDI converter is attached (test machines often have no USB bus at all);
// skips where one is.
TEST(FtdiBackend, WithoutAConverterListsNothingAndOpensNothing) {
    D2XXUnit unit(std::make_unique<FtdiBackend>());
    ASSERT_EQ(unit.GetFTDeviceCount(), LinkStatus::Ok);
    if (unit.deviceCount > 0)
        GTEST_SKIP() << "an FTDI converter is attached";
    ASSERT_EQ(unit.createDeviceInfoList(), LinkStatus::Ok);
    ASSERT_EQ(unit.getDeviceInfoList(), LinkStatus::Ok);
    EXPECT_TRUE(unit.deviceInfoList.empty());
    EXPECT_EQ(unit.GetFTDeviceSerialNo(0), LinkStatus::DeviceNotFound);

    EXPECT_EQ(unit.Open_USB_Device_By_Device_Description("MQ417"), LinkStatus::DeviceNotFound);
    EXPECT_EQ(unit.backend().lastError().kind, LinkError::Kind::NotFound);
    EXPECT_EQ(unit.backend().lastError().device, "a converter described \"MQ417\"");
    EXPECT_EQ(unit.readDevice(6), 0u);
    EXPECT_EQ(unit.lastStatus, LinkStatus::InvalidHandle);
    EXPECT_EQ(unit.getQueueStatus(), LinkStatus::InvalidHandle);
    EXPECT_EQ(unit.closeDevice(), LinkStatus::InvalidHandle);
}
