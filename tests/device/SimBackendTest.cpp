#include "device/SimBackend.h"

#include "device/LinkChoice.h"
#include "link/AutoBackend.h"
#include "link/D2XXUnit.h"
#include "link/Protocol.h"
#include "link/PtyPair.h"
#include "link/SettingsImage.h"

#include <gtest/gtest.h>
#include <string>

using namespace kavro;

namespace {

struct Reply {
    std::uint8_t code;
    Bytes payload;
};

class SimulatedLink : public ::testing::Test {
protected:
    VirtualClock clock_{1000};
    std::shared_ptr<Apparatus> apparatus_ = std::make_shared<Apparatus>();
    SimBackend* sim_ = nullptr;
    std::unique_ptr<D2XXUnit> unit_;
    Bytes sent_;

    void SetUp() override {
        auto backend = std::make_unique<SimBackend>(clock_, apparatus_);
        sim_ = backend.get();
        unit_ = std::make_unique<D2XXUnit>(std::move(backend));
    }

    // The connection as the control thread makes it, up to the acknowledged hello.
    void connect() {
        ASSERT_EQ(unit_->Open_USB_Device_By_Device_Description("MQ417"), LinkStatus::Ok);
        ASSERT_EQ(unit_->resetDevice(), LinkStatus::Ok);
        ASSERT_EQ(unit_->setDataCharacteristics(), LinkStatus::Ok);
        ASSERT_EQ(unit_->setBaudRate(), LinkStatus::Ok);
        ASSERT_EQ(unit_->setFlowControl(), LinkStatus::Ok);
        ASSERT_EQ(unit_->setTimeouts(100, 100), LinkStatus::Ok);
        send(resetCommand());
        clock_.sleepFor(2000);
        ASSERT_EQ(unit_->purgeReceive(), LinkStatus::Ok);
        ASSERT_EQ(unit_->purgeTransmit(), LinkStatus::Ok);
        send(helloCommand());
        Millis before = clock_.now();
        ASSERT_EQ(unit_->readDevice(1), 1u);
        EXPECT_EQ(unit_->receiveBuffer[0], reply::Ack);
        EXPECT_LT(clock_.now() - before, 100) << "the read waited for more than the one byte";
    }

    void send(const Bytes& bytes) {
        ASSERT_EQ(unit_->send(bytes.data(), std::uint32_t(bytes.size())), bytes.size());
        ASSERT_EQ(unit_->lastStatus, LinkStatus::Ok);
        sent_.insert(sent_.end(), bytes.begin(), bytes.end());
    }

    // One reply as the control thread takes it: a code byte, then its whole payload.
    std::optional<Reply> nextReply() {
        for (;;) {
            if (unit_->readDevice(1) != 1)
                return std::nullopt;
            std::uint8_t code = unit_->receiveBuffer[0];
            auto spec = replySpec(code);
            if (!spec)
                continue;
            Reply r{code, {}};
            if (spec->payloadLength > 0) {
                if (unit_->readDevice(spec->payloadLength) != spec->payloadLength)
                    return std::nullopt;
                r.payload.assign(unit_->receiveBuffer.begin(),
                                 unit_->receiveBuffer.begin() + spec->payloadLength);
            }
            return r;
        }
    }

    // Skips idle reports (c, I) on the way to the reply wanted.
    std::optional<Reply> nextReplyOtherThanIdle() {
        for (;;) {
            auto r = nextReply();
            if (!r || (r->code != reply::DisplayRate && r->code != reply::TubeCurrent))
                return r;
        }
    }
};

} // namespace

TEST_F(SimulatedLink, OneConverterDescribedMq417UnlessDetached) {
    ASSERT_EQ(unit_->createDeviceInfoList(), LinkStatus::Ok);
    ASSERT_EQ(unit_->getDeviceInfoList(), LinkStatus::Ok);
    ASSERT_EQ(unit_->deviceInfoList.size(), 1u);
    EXPECT_STREQ(unit_->deviceInfoList[0].description.data(), "MQ417");
    ASSERT_EQ(unit_->GetFTDeviceSerialNo(0), LinkStatus::Ok);
    EXPECT_EQ(unit_->serialNumber, "KAVROSIM0001");

    sim_->setAttached(false);
    ASSERT_EQ(unit_->GetFTDeviceCount(), LinkStatus::Ok);
    EXPECT_EQ(unit_->deviceCount, 0u);
    EXPECT_EQ(unit_->Open_USB_Device_By_Device_Description("MQ417"), LinkStatus::DeviceNotFound);
}

TEST_F(SimulatedLink, HelloImageAndARunOnVirtualTime) {
    connect();

    send(encodeCommand(40));
    auto ack = nextReplyOtherThanIdle();
    ASSERT_TRUE(ack);
    EXPECT_EQ(ack->code, reply::Ack);
    auto imageReply = nextReplyOtherThanIdle();
    ASSERT_TRUE(imageReply);
    ASSERT_EQ(imageReply->code, reply::Image);
    SettingsImage image =
        SettingsImage::fromReply(std::span<const std::uint8_t, 64>(imageReply->payload.data(), 64));
    ASSERT_TRUE(image.isValid());
    const int start = image.lastPosition;

    // Gate 0.05 s, target two steps on, run in single steps.
    for (const Bytes& command :
         {encodeCommand(14, 5), encodeCommand(20, start + 2), encodeCommand(18)}) {
        send(command);
        auto r = nextReplyOtherThanIdle();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->code, reply::Ack);
    }
    const Millis runStart = clock_.now();
    std::string codes;
    std::vector<int> positions;
    for (;;) {
        auto r = nextReply();
        ASSERT_TRUE(r) << "the run stopped talking after " << codes;
        codes += char(r->code == reply::EndOfRun ? '3' : r->code);
        if (r->code == reply::Position)
            positions.push_back(decodePosition(r->payload.data()));
        if (r->code == reply::EndOfRun)
            break;
    }
    EXPECT_EQ(codes, "WSWSWS3");
    EXPECT_EQ(positions, (std::vector<int>{start, start + 1, start + 2}));
    // Three gates of 50 ms at least, and only as long as the run needs.
    EXPECT_GE(clock_.now() - runStart, 150);
    EXPECT_LT(clock_.now() - runStart, 1000);

    EXPECT_EQ(apparatus_->received(), sent_);
}

TEST_F(SimulatedLink, ReadsAndWaitsMoveTheClockOnlyAsFarAsNeeded) {
    connect();
    // Idle, the apparatus reports the rate once per 0.5 s gate: nothing within 100 ms.
    Millis before = clock_.now();
    EXPECT_EQ(unit_->readDevice(6), 0u);
    EXPECT_EQ(unit_->lastStatus, LinkStatus::Ok);
    EXPECT_EQ(clock_.now(), before + 100);

    before = clock_.now();
    ASSERT_TRUE(unit_->waitForData(5000));
    EXPECT_LE(clock_.now() - before, 500);
    ASSERT_EQ(unit_->getQueueStatus(), LinkStatus::Ok);
    EXPECT_GT(unit_->receiveQueueLength, 0u);
}

TEST_F(SimulatedLink, DroppedLinkFailsEveryCallUntilReopened) {
    connect();
    apparatus_->faults().dropLinkAfterBytes = 0;
    send(encodeCommand(13));
    ASSERT_TRUE(apparatus_->linkDropped());

    EXPECT_EQ(unit_->getQueueStatus(), LinkStatus::IoError);
    EXPECT_EQ(unit_->readDevice(1), 0u);
    EXPECT_EQ(unit_->lastStatus, LinkStatus::IoError);
    const std::uint8_t poll = 0x0E;
    EXPECT_EQ(unit_->send(&poll, 1), 0u);
    EXPECT_EQ(unit_->lastStatus, LinkStatus::IoError);
    EXPECT_EQ(unit_->purgeReceive(), LinkStatus::IoError);
    EXPECT_FALSE(unit_->waitForData(100));

    ASSERT_EQ(unit_->closeDevice(), LinkStatus::Ok);
    // Closed, a wait takes its whole time (on virtual time a loop over it would not move).
    const Millis closedAt = clock_.now();
    EXPECT_FALSE(unit_->waitForData(500));
    EXPECT_EQ(clock_.now(), closedAt + 500);
    ASSERT_EQ(unit_->Open_USB_Device_By_Device_Description("MQ417"), LinkStatus::Ok);
    EXPECT_EQ(unit_->getQueueStatus(), LinkStatus::Ok);
    send(helloCommand());
    auto r = nextReplyOtherThanIdle();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->code, reply::Ack);
}

TEST(LinkChoice, EachModeMakesItsBackend) {
    VirtualClock clock;
    std::vector<LinkPort> devices;

    auto apparatus = std::make_shared<Apparatus>();
    LinkChoice simulate{LinkChoice::Mode::Simulate, {}, apparatus, {}};
    auto sim = makeLinkBackend(simulate, clock);
    devices = sim->list();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].serialNumber, "KAVROSIM0001");
    EXPECT_EQ(dynamic_cast<SimBackend&>(*sim).sharedApparatus(), apparatus);

    PtyPair pty;
    LinkChoice port{LinkChoice::Mode::Port, pty.slavePath(), nullptr, {}};
    auto serial = makeLinkBackend(port, clock);
    devices = serial->list();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].path, pty.slavePath());
    EXPECT_EQ(devices[0].description, "MQ417");

    EXPECT_NE(dynamic_cast<AutoBackend*>(makeLinkBackend(LinkChoice{}, clock).get()), nullptr);
}
