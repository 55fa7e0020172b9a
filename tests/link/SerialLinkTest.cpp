#include "PtyPair.h"
#include "link/AutoBackend.h"
#include "link/D2XXUnit.h"
#include "link/SerialBackend.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <tuple>

using namespace kavro;
namespace fs = std::filesystem;

namespace {

const std::string longDescription = "MQ417 teaching X-ray apparatus, USB serial link 1"; // 49

std::string text(const char* field, std::size_t size) {
    return std::string(field, size);
}

// A /sys/class/tty and /dev of our own: two USB serial ports (ttyUSB2 and ttyUSB10), a
// port with no USB device above it and a built-in serial port, both to be left out.
// ttyUSB10 leads to the slave of a real pty.
class FakeSerialPorts : public ::testing::Test {
protected:
    void SetUp() override {
        char templ[] = "/tmp/kavro-link-XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        root_ = templ;
        roots_ = {(root_ / "sys/class/tty").string(), (root_ / "dev").string()};
        fs::create_directories(roots_.sysClassTty);
        fs::create_directories(roots_.dev);
        addUsbPort("ttyUSB2", "1-1", "FT232R USB UART", "A1", 3);
        addUsbPort("ttyUSB10", "1-2", longDescription, "0123456789ABCDEF", 5);
        fs::create_directories(root_ / "sys/devices/platform/serial8250/ttyUSB3");
        fs::create_directory_symlink(root_ / "sys/devices/platform/serial8250/ttyUSB3",
                                     roots_.sysClassTty + "/ttyUSB3");
        fs::create_directories(roots_.sysClassTty + "/ttyS0");
        fs::create_symlink(pty_.slavePath(), roots_.dev + "/ttyUSB10");
    }
    void TearDown() override { fs::remove_all(root_); }

    void addUsbPort(const std::string& tty, const std::string& usb, const std::string& product,
                    const std::string& serial, int address) {
        fs::path device = root_ / "sys/devices/pci0000:00/usb1" / usb;
        fs::path port = device / (usb + ":1.0") / tty;
        fs::create_directories(port);
        std::ofstream(device / "product") << product << "\n";
        std::ofstream(device / "serial") << serial << "\n";
        std::ofstream(device / "busnum") << "1\n";
        std::ofstream(device / "devnum") << address << "\n";
        fs::path entry = fs::path(roots_.sysClassTty) / tty;
        fs::create_directories(entry);
        fs::create_directory_symlink(port, entry / "device");
    }

    PtyPair pty_;
    fs::path root_;
    SerialPortRoots roots_;
};

} // namespace

TEST_F(FakeSerialPorts, ListsUsbPortsInKernelOrderWithProductAndSerial) {
    D2XXUnit unit(std::make_unique<SerialBackend>(roots_));
    ASSERT_EQ(unit.GetFTDeviceCount(), LinkStatus::Ok);
    ASSERT_EQ(unit.deviceCount, 2u);
    ASSERT_EQ(unit.createDeviceInfoList(), LinkStatus::Ok);
    ASSERT_EQ(unit.getDeviceInfoList(), LinkStatus::Ok);
    ASSERT_EQ(unit.deviceInfoList.size(), 2u);

    const auto& first = unit.deviceInfoList[0];
    EXPECT_STREQ(first.description.data(), "FT232R USB UART");
    EXPECT_STREQ(first.serialNumber.data(), "A1");
    EXPECT_EQ(first.locationId, (1u << 8) | 3u);
    const auto& second = unit.deviceInfoList[1];
    EXPECT_STREQ(second.description.data(), longDescription.c_str());
    // Sixteen characters fill the node's field with no room for a terminator.
    EXPECT_EQ(text(second.serialNumber.data(), 16), "0123456789ABCDEF");

    ASSERT_EQ(unit.GetFTDeviceSerialNo(1), LinkStatus::Ok);
    EXPECT_EQ(unit.serialNumber, "0123456789ABCDEF");
    // A shorter serial ends at its NUL, with nothing left over from the longer one.
    ASSERT_EQ(unit.GetFTDeviceSerialNo(0), LinkStatus::Ok);
    EXPECT_EQ(unit.serialNumber, "A1");
    EXPECT_EQ(unit.GetFTDeviceSerialNo(2), LinkStatus::DeviceNotFound);
}

TEST_F(FakeSerialPorts, OpensByDescriptionCutTo49Characters) {
    D2XXUnit unit(std::make_unique<SerialBackend>(roots_));
    ASSERT_EQ(unit.Open_USB_Device_By_Device_Description(longDescription + " and more"),
              LinkStatus::Ok);
    EXPECT_STREQ(unit.descriptionBuffer.data(), longDescription.c_str());

    const std::uint8_t hello[] = {'T', 0x00, 0x32};
    EXPECT_EQ(unit.send(hello, 3), 3u);
    EXPECT_EQ(unit.lastStatus, LinkStatus::Ok);
    EXPECT_EQ(pty_.receive(3), std::vector<std::uint8_t>(hello, hello + 3));
    EXPECT_EQ(unit.closeDevice(), LinkStatus::Ok);

    // A description is matched whole, not by its start.
    EXPECT_EQ(unit.Open_USB_Device_By_Device_Description(longDescription.substr(0, 48)),
              LinkStatus::DeviceNotFound);
    EXPECT_EQ(unit.Open_USB_Device_By_Device_Description("MQ417"), LinkStatus::DeviceNotFound);
}

TEST_F(FakeSerialPorts, AutomaticSelectionOpensThroughTheKernelPort) {
    AutoBackend backend{SerialBackend(roots_)};
    std::vector<LinkPort> devices;
    devices = backend.list();
    ASSERT_EQ(devices.size(), 2u); // no FTDI device on the bus here
    std::uint32_t written = 0;
    const std::uint8_t reset = 'R';
    EXPECT_EQ(backend.write({&reset, 1}, written), LinkStatus::InvalidHandle);

    ASSERT_EQ(backend.open(longDescription, apparatusLine), LinkStatus::Ok);
    EXPECT_TRUE(backend.isOpen());
    EXPECT_EQ(backend.write({&reset, 1}, written), LinkStatus::Ok);
    EXPECT_EQ(pty_.receive(1), std::vector<std::uint8_t>{'R'});
    EXPECT_EQ(backend.close(), LinkStatus::Ok);
    EXPECT_FALSE(backend.isOpen());
    EXPECT_EQ(backend.open("MQ417", apparatusLine), LinkStatus::DeviceNotFound);
    // Neither the kernel's ports nor libusb have it: said as the kernel's side saw it.
    EXPECT_EQ(describeLinkError(backend.lastError()),
              "a converter described \"MQ417\": not found (none attached)");
}

TEST_F(FakeSerialPorts, StableLinkIsListedWhereItLeadsToNoListedPort) {
    SerialBackend backend(roots_);
    std::vector<LinkPort> devices;
    // To ttyUSB10: already there as the kernel's port.
    fs::create_symlink(roots_.dev + "/ttyUSB10", roots_.dev + "/kavro");
    devices = backend.list();
    EXPECT_EQ(devices.size(), 2u);
    EXPECT_EQ(backend.lastError().kind, LinkError::Kind::NotFound); // none is "MQ417"

    // To a port sysfs does not show (a container): the apparatus, reached by the link.
    PtyPair other;
    fs::remove(roots_.dev + "/kavro");
    fs::create_symlink(other.slavePath(), roots_.dev + "/kavro");
    devices = backend.list();
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[2].description, "MQ417");
    EXPECT_EQ(devices[2].path, roots_.dev + "/kavro");
    ASSERT_EQ(backend.open("MQ417", apparatusLine), LinkStatus::Ok);
    EXPECT_FALSE(backend.lastError());
    const std::uint8_t reset = 'R';
    std::uint32_t written = 0;
    EXPECT_EQ(backend.write({&reset, 1}, written), LinkStatus::Ok);
    EXPECT_EQ(other.receive(1), std::vector<std::uint8_t>{'R'});
}

TEST_F(FakeSerialPorts, ExplicitUsbPortIsTheApparatusWithItsUsbSerial) {
    D2XXUnit unit(
        std::make_unique<SerialBackend>(SerialBackend::forPort(roots_.dev + "/ttyUSB10", roots_)));
    ASSERT_EQ(unit.GetFTDeviceCount(), LinkStatus::Ok);
    ASSERT_EQ(unit.deviceCount, 1u);
    ASSERT_EQ(unit.GetFTDeviceSerialNo(0), LinkStatus::Ok);
    EXPECT_EQ(unit.serialNumber, "0123456789ABCDEF");
    EXPECT_EQ(unit.Open_USB_Device_By_Device_Description("MQ417"), LinkStatus::Ok);
}

// ---- one explicit port (--port PATH) over a real pty pair

class PortLink : public ::testing::Test {
protected:
    PtyPair pty_;
    D2XXUnit unit_{std::make_unique<SerialBackend>(SerialBackend::forPort(pty_.slavePath()))};

    void open() {
        ASSERT_EQ(unit_.Open_USB_Device_By_Device_Description("MQ417"), LinkStatus::Ok);
        ASSERT_EQ(unit_.setTimeouts(20, 100), LinkStatus::Ok);
    }
};

TEST_F(PortLink, ListsThePortAsTheApparatusWhileItExists) {
    ASSERT_EQ(unit_.GetFTDeviceCount(), LinkStatus::Ok);
    ASSERT_EQ(unit_.deviceCount, 1u);
    unit_.createDeviceInfoList();
    unit_.getDeviceInfoList();
    ASSERT_EQ(unit_.deviceInfoList.size(), 1u);
    EXPECT_STREQ(unit_.deviceInfoList[0].description.data(), "MQ417");
    ASSERT_EQ(unit_.GetFTDeviceSerialNo(0), LinkStatus::Ok);
    std::string expected = pty_.slavePath().substr(5); // "pts/N" without "/dev/"
    std::replace(expected.begin(), expected.end(), '/', '-');
    EXPECT_EQ(unit_.serialNumber, expected);

    // The simulator ended: its pty is gone, the list is empty. The slave held open keeps
    // the pty's number from the next pty opened on the machine (the kernel hands out the
    // lowest free one), which would otherwise stand at the same path.
    const int held = ::open(pty_.slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(held, 0);
    pty_.hangUp();
    ASSERT_EQ(unit_.createDeviceInfoList(), LinkStatus::Ok);
    EXPECT_EQ(unit_.deviceCount, 0u);
    ASSERT_EQ(unit_.getDeviceInfoList(), LinkStatus::Ok);
    EXPECT_TRUE(unit_.deviceInfoList.empty());
    EXPECT_EQ(unit_.Open_USB_Device_By_Device_Description("MQ417"), LinkStatus::DeviceNotFound);
    ::close(held);
}

TEST_F(PortLink, OpensRaw8N1At115200AndMapsTheLineSettings) {
    open();
    termios tio = pty_.lineSettings();
    EXPECT_EQ(tio.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_EQ(tio.c_cflag & (CSTOPB | PARENB | CRTSCTS), 0u);
    EXPECT_EQ(tio.c_cflag & (CLOCAL | CREAD), tcflag_t(CLOCAL | CREAD));
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | ICRNL | ISTRIP), 0u);
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(tio.c_oflag & OPOST, 0u);
    EXPECT_EQ(tio.c_cc[VMIN], 0);
    EXPECT_EQ(tio.c_cc[VTIME], 0);
    EXPECT_EQ(cfgetospeed(&tio), speed_t(B115200));

    // A pty keeps 8 bits without parity whatever it is told; stop bits, flow control and
    // speed show through.
    unit_.stopBits = 2;
    unit_.flowControl = 0x0400;
    unit_.baudRate = 9600;
    ASSERT_EQ(unit_.setDataCharacteristics(), LinkStatus::Ok);
    ASSERT_EQ(unit_.setFlowControl(), LinkStatus::Ok);
    ASSERT_EQ(unit_.setBaudRate(), LinkStatus::Ok);
    tio = pty_.lineSettings();
    EXPECT_TRUE(tio.c_cflag & CSTOPB);
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF), tcflag_t(IXON | IXOFF));
    EXPECT_EQ(tio.c_cc[VSTART], 17);
    EXPECT_EQ(tio.c_cc[VSTOP], 19);
    EXPECT_EQ(cfgetospeed(&tio), speed_t(B9600));

    unit_.baudRate = 12345;
    EXPECT_EQ(unit_.setBaudRate(), LinkStatus::InvalidBaudRate);
    unit_.flowControl = 0x0200;
    EXPECT_EQ(unit_.setFlowControl(), LinkStatus::InvalidParameter);
    // Codes the vendor does not have are refused before they reach the line.
    for (auto [wordLength, stopBits, parity] : {std::tuple{6, 0, 0}, {8, 1, 0}, {8, 0, 5}}) {
        unit_.wordLength = std::uint8_t(wordLength);
        unit_.stopBits = std::uint8_t(stopBits);
        unit_.parity = std::uint8_t(parity);
        EXPECT_EQ(unit_.setDataCharacteristics(), LinkStatus::InvalidParameter);
    }
    // What was refused changed nothing: the line is as last set.
    tio = pty_.lineSettings();
    EXPECT_EQ(cfgetospeed(&tio), speed_t(B9600));
    EXPECT_TRUE(tio.c_cflag & CSTOPB);
}

TEST(SerialPort, AnOpenWithALineThePortCannotTakeLeavesItClosed) {
    PtyPair pty;
    SerialBackend backend = SerialBackend::forPort(pty.slavePath());
    LineConfig odd = apparatusLine;
    odd.baudRate = 12345;
    EXPECT_EQ(backend.open(apparatusDescription, odd), LinkStatus::InvalidBaudRate);
    EXPECT_FALSE(backend.isOpen());
    // Nothing was left held: the next open with the apparatus's line succeeds.
    ASSERT_EQ(backend.open(apparatusDescription, apparatusLine), LinkStatus::Ok);
    const termios tio = pty.lineSettings();
    EXPECT_EQ(cfgetospeed(&tio), speed_t(B115200));
}

TEST_F(PortLink, ShortReadReturnsWhatCameWithSuccess) {
    open();
    pty_.send({'W', '0', '3', '8'});
    ASSERT_TRUE(unit_.waitForData(5000));
    EXPECT_EQ(unit_.readDevice(6), 4u);
    EXPECT_EQ(unit_.lastStatus, LinkStatus::Ok);
    EXPECT_EQ(std::memcmp(unit_.receiveBuffer.data(), "W038", 4), 0);

    // Nothing at all within the time-out is no failure either.
    EXPECT_EQ(unit_.readDevice(1), 0u);
    EXPECT_EQ(unit_.lastStatus, LinkStatus::Ok);
}

TEST_F(PortLink, QueueStatusAndPurge) {
    open();
    ASSERT_EQ(unit_.getQueueStatus(), LinkStatus::Ok);
    EXPECT_EQ(unit_.receiveQueueLength, 0u);
    pty_.send({6, 6, 6});
    ASSERT_TRUE(unit_.waitForData(5000));
    ASSERT_EQ(unit_.getQueueStatus(), LinkStatus::Ok);
    EXPECT_EQ(unit_.receiveQueueLength, 3u);
    ASSERT_EQ(unit_.purgeReceive(), LinkStatus::Ok);
    ASSERT_EQ(unit_.getQueueStatus(), LinkStatus::Ok);
    EXPECT_EQ(unit_.receiveQueueLength, 0u);
    EXPECT_EQ(unit_.purgeTransmit(), LinkStatus::Ok);
}

TEST_F(PortLink, HangUpOfTheFarEndIsAnIoErrorNotAWait) {
    open();
    // A long time-out: were the hang-up missed, the read would wait it out and succeed.
    ASSERT_EQ(unit_.setTimeouts(60000, 60000), LinkStatus::Ok);
    pty_.hangUp();
    EXPECT_EQ(unit_.readDevice(6), 0u);
    EXPECT_EQ(unit_.lastStatus, LinkStatus::IoError);
    EXPECT_EQ(unit_.getQueueStatus(), LinkStatus::IoError);
    const std::uint8_t poll = 0x0E;
    unit_.send(&poll, 1);
    EXPECT_EQ(unit_.lastStatus, LinkStatus::IoError);
    EXPECT_FALSE(unit_.waitForData(60000));
    EXPECT_EQ(unit_.closeDevice(), LinkStatus::Ok);
}

// The mark is what refuses a second program; a pty keeps it after the close unless it is
// taken off, and then refuses the next open of everybody but root.
TEST_F(PortLink, ExclusiveWhileOpenAndNoLongerAfterTheClose) {
    // Root opens the port all the same and reads the mark; anybody else is refused by it.
    const auto exclusive = [&] {
        const int fd = ::open(pty_.slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd < 0)
            return errno == EBUSY ? 1 : -1;
        int mark = -1;
        EXPECT_EQ(::ioctl(fd, TIOCGEXCL, &mark), 0);
        ::close(fd);
        return mark;
    };
    open();
    EXPECT_EQ(exclusive(), 1);
    ASSERT_EQ(unit_.closeDevice(), LinkStatus::Ok);
    EXPECT_EQ(exclusive(), 0);
}

TEST_F(PortLink, OperationsOnAClosedLinkFailWithInvalidHandle) {
    EXPECT_EQ(unit_.readDevice(1), 0u);
    EXPECT_EQ(unit_.lastStatus, LinkStatus::InvalidHandle);
    EXPECT_EQ(unit_.getQueueStatus(), LinkStatus::InvalidHandle);
    EXPECT_EQ(unit_.resetDevice(), LinkStatus::InvalidHandle);
    EXPECT_EQ(unit_.closeDevice(), LinkStatus::InvalidHandle);
}
