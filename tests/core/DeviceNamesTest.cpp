/*
 * Checks which paths count as a Windows device name: the last component decides, whatever its case
 * or extension, even with a space before the dot.
 */
#include "core/DeviceNames.h"

#include <gtest/gtest.h>

namespace kavro {
namespace {

TEST(DeviceNames, WindowsDevicesAreKnownInAnyCaseWithAnyExtension) {
    const struct {
        const char* path;
        bool device;
    } cases[] = {
        {"com5.rtg", true},
        {"COM1", true},
        {"Lpt9.xlsx", true},
        {"nul.txt", true},
        {"CON", true},
        {"aux .rtg", true},
        {"C:\\scans\\prn.rtg", true},
        {"/tmp/com3.tar.gz", true},
        {"com10.rtg", false},
        {"comb.rtg", false},
        {"console.rtg", false},
        {"nul", true},
        {"com5-peaks.rtg", false},
        {"C:\\nul\\scan.rtg", false},
        {"", false},
        {"lpt.rtg", false},
    };
    // The folder in `C:\nul\scan.rtg` does not count; neither do `com10` and `lpt`, which lack
    // exactly one digit.
    for (const auto& c : cases)
        EXPECT_EQ(isWindowsDeviceName(c.path), c.device) << c.path;
}

} // namespace
} // namespace kavro
