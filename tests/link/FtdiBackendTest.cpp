#include "link/FtdiBackend.h"

#include "link/D2XXUnit.h"

#include <gtest/gtest.h>

using namespace kavro;

// The test machines have no FTDI device (and often no USB bus at all).
TEST(FtdiBackend, WithoutAConverterListsNothingAndOpensNothing) {
    D2XXUnit unit(std::make_unique<FtdiBackend>());
    ASSERT_EQ(unit.GetFTDeviceCount(), FT_OK);
    EXPECT_EQ(unit.deviceCount, 0u);
    ASSERT_EQ(unit.createDeviceInfoList(), FT_OK);
    ASSERT_EQ(unit.getDeviceInfoList(), FT_OK);
    EXPECT_TRUE(unit.deviceInfoList.empty());
    EXPECT_EQ(unit.GetFTDeviceSerialNo(0), FT_DEVICE_NOT_FOUND);

    EXPECT_EQ(unit.Open_USB_Device_By_Device_Description("MQ417"), FT_DEVICE_NOT_FOUND);
    EXPECT_EQ(unit.backend().lastError().kind, LinkError::Kind::NotFound);
    EXPECT_EQ(unit.backend().lastError().device, "a converter described \"MQ417\"");
    EXPECT_EQ(unit.readDevice(6), 0u);
    EXPECT_EQ(unit.lastStatus, FT_INVALID_HANDLE);
    EXPECT_EQ(unit.getQueueStatus(), FT_INVALID_HANDLE);
    EXPECT_EQ(unit.closeDevice(), FT_INVALID_HANDLE);
}
