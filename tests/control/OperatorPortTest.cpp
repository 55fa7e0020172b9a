#include "control/OperatorPort.h"

#include "ThreadFixture.h"
#include "control/Codes.h"

#include <chrono>

namespace kavro::test {
namespace {

class Port : public ThreadTest {
protected:
    OperatorPort port{*trs};
};

TEST_F(Port, EachCallWritesItsParameterThenPostsItsBit) {
    port.postDwell(15);
    EXPECT_EQ(trs->parameters().dwellParam, 15);
    EXPECT_TRUE(trs->requestPending(code::Dwell));
    port.postHv({100});
    EXPECT_EQ(trs->parameters().hvParam, 100);
    EXPECT_TRUE(trs->requestPending(code::SetHv));
    port.postArmRange(400, 2200);
    EXPECT_EQ(trs->parameters().armMinParam, 400);
    EXPECT_EQ(trs->parameters().armMaxParam, 2200);
    EXPECT_TRUE(trs->requestPending(code::SetArmMin));
    EXPECT_TRUE(trs->requestPending(code::SetArmMax));
    // The move target waits in its own field; the thread's target is not touched.
    trs->targetPosition = 777;
    port.postMove(1000);
    EXPECT_EQ(trs->parameters().moveTargetParam, 1000);
    EXPECT_EQ(trs->targetPosition, 777);
    EXPECT_TRUE(trs->requestPending(code::Move));
    trs->rescanAfterCalibration = true;
    port.postStartScan(); // autoCoarse is not set
    EXPECT_FALSE(trs->rescanAfterCalibration);
    EXPECT_TRUE(trs->requestPending(code::StartScan));
    EXPECT_FALSE(trs->requestPending(code::StartAfterCalibration));
}

TEST_F(Port, ViewIsTheThreadsStateAsItLastPublishedIt) {
    connect();
    const ThreadView before = port.view();
    EXPECT_TRUE(before.running);
    EXPECT_TRUE(before.connected);
    EXPECT_TRUE(before.online);
    EXPECT_EQ(before.lowerLimitPosition, 300);
    EXPECT_EQ(before.upperLimitPosition, 2400);
    EXPECT_EQ(before.armMaxStored, 2400);

    port.postMove(1000);
    ASSERT_TRUE(runUntil([&] { return port.view().scanState == ScanState::MovingArm; }));
    ASSERT_TRUE(runUntil([&] {
        const auto v = port.view();
        return v.scanState == ScanState::Idle && v.armPosition == 1000;
    }));
    EXPECT_EQ(port.view().currentPosition(), 1000);

    port.postAutoCoarse(true);
    ASSERT_TRUE(runUntil([&] { return port.view().autoCoarse; }));
    port.postStartScan();
    EXPECT_TRUE(trs->requestPending(code::StartAfterCalibration));
}

// The window thread posts and reads while the control thread runs on its own thread:
// under ThreadSanitizer this shows any field the two share without order.
TEST_F(Port, WindowThreadPostsAndReadsWhileTheThreadRuns) {
    trs->start();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    const auto waitFor = [&](const std::function<bool(const ThreadView&)>& done) {
        while (std::chrono::steady_clock::now() < giveUp)
            if (done(port.view()))
                return true;
        return false;
    };
    ASSERT_TRUE(waitFor([](const ThreadView& v) { return v.online; }));
    port.postDwell(15);
    port.postHvLimit({120});
    port.postFilterThickness(0.5);
    port.postMove(950);
    ASSERT_TRUE(waitFor([](const ThreadView& v) {
        return v.armPosition == 950 && v.scanState == ScanState::Idle && v.hvLimit.units == 120;
    }));
    port.storeRoisInImage();
    port.requestRebuild();
    trs->terminate();
    trs->join();
    EXPECT_EQ(trs->settingsImage.dwell, 15);
}

} // namespace
} // namespace kavro::test
