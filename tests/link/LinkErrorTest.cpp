#include "link/LinkError.h"

#include "PtyPair.h"
#include "link/AutoBackend.h"
#include "link/Processes.h"
#include "link/SerialBackend.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kavro;
namespace fs = std::filesystem;

namespace {

using Kind = LinkError::Kind;

TEST(LinkError, ErrnoIsSortedIntoTheCausesAUserCanActOn) {
    const struct {
        int error;
        Kind kind;
        std::string said;
    } cases[] = {
        {ENOENT, Kind::NotFound, "/dev/ttyUSB0: not found (No such file or directory)"},
        {EACCES, Kind::PermissionDenied, "/dev/ttyUSB0: permission denied"},
        {EBUSY, Kind::Busy, "/dev/ttyUSB0: busy, another program or driver holds it"},
        {ENODEV, Kind::Gone, "/dev/ttyUSB0: the converter went away during use"},
        {EIO, Kind::Gone, "(Input/output error)"},
        {EINVAL, Kind::Other, "/dev/ttyUSB0: Invalid argument"},
    };
    for (const auto& c : cases) {
        const LinkError error = errnoLinkError(c.error, "/dev/ttyUSB0");
        EXPECT_EQ(error.kind, c.kind) << c.error;
        EXPECT_NE(describeLinkError(error).find(c.said), std::string::npos)
            << describeLinkError(error);
    }
    // The user is told what to do about the causes they can clear.
    EXPECT_NE(remedyFor(errnoLinkError(EACCES, "x")).find("dialout"), std::string::npos);
    EXPECT_NE(remedyFor(errnoLinkError(EACCES, "x")).find("60-kavro.rules"), std::string::npos);
    EXPECT_NE(remedyFor(errnoLinkError(EBUSY, "x")).find("brltty"), std::string::npos);
    EXPECT_EQ(remedyFor(errnoLinkError(EINVAL, "x")), "");

    LinkError held = errnoLinkError(EBUSY, "/dev/ttyUSB0");
    held.holder = "brltty (pid 812)";
    EXPECT_NE(describeLinkError(held).find("busy, brltty (pid 812) holds it"), std::string::npos);
}

// A /proc of our own: brltty holds the port, ModemManager runs, a process ended between
// the listing and the reading of its entry.
class FakeProc : public ::testing::Test {
protected:
    void SetUp() override {
        char templ[] = "/tmp/kavro-proc-XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        root_ = templ;
        std::ofstream(root_ / "ttyUSB0");
        addProcess(812, "brltty", {"/dev/null", (root_ / "ttyUSB0").string()});
        addProcess(900, "ModemManager", {"/dev/null"});
        addProcess(77, "kavro", {"/dev/null"});
        fs::create_directories(root_ / "proc/1234"); // ended: no comm
        fs::create_directories(root_ / "proc/self");
    }
    void TearDown() override { fs::remove_all(root_); }

    void addProcess(int pid, const std::string& comm, const std::vector<std::string>& files) {
        const fs::path dir = root_ / "proc" / std::to_string(pid);
        fs::create_directories(dir / "fd");
        std::ofstream(dir / "comm") << comm << "\n";
        for (std::size_t fd = 0; fd < files.size(); ++fd)
            fs::create_symlink(files[fd], dir / "fd" / std::to_string(fd));
    }
    std::string proc() const { return (root_ / "proc").string(); }

    fs::path root_;
};

TEST_F(FakeProc, FindsTheHolderOfADeviceAndTheRunningServices) {
    const auto holders = processesHolding((root_ / "ttyUSB0").string(), proc());
    ASSERT_EQ(holders.size(), 1u);
    EXPECT_EQ(holders[0].label(), "brltty (pid 812)");
    // Reached through a link to it, the device is the same.
    fs::create_symlink(root_ / "ttyUSB0", root_ / "kavro");
    EXPECT_EQ(processesHolding((root_ / "kavro").string(), proc()).size(), 1u);

    const auto services = processesNamed({"brltty", "ModemManager"}, proc());
    ASSERT_EQ(services.size(), 2u);
    EXPECT_EQ(services[0].pid, 812);
    EXPECT_EQ(services[1].name, "ModemManager");
    EXPECT_TRUE(processesNamed({"brltty"}, (root_ / "none").string()).empty());
}

// /proc/locks names the inode by its file system's major:minor in hex; only a granted
// advisory lock (no POSIX lock, no waiter) on the device's own inode names its holder.
TEST_F(FakeProc, FindsTheProcessHoldingTheLockOfADevice) {
    struct stat st {};
    ASSERT_EQ(::stat((root_ / "ttyUSB0").c_str(), &st), 0);
    char inode[64];
    std::snprintf(inode, sizeof inode, "%02x:%02x:%lu", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long>(st.st_ino));
    const std::string other = "00:01:" + std::to_string(st.st_ino + 1);
    std::ofstream(root_ / "proc/locks")
        << "1: POSIX  ADVISORY  WRITE 900 " << inode << " 0 EOF\n"
        << "2: FLOCK  ADVISORY  WRITE 812 " << other << " 0 EOF\n"
        << "3: FLOCK  ADVISORY  WRITE 77 " << inode << " 0 EOF\n"
        << "3: -> FLOCK  ADVISORY  WRITE 900 " << inode << " 0 EOF\n";
    const auto locker = processLocking((root_ / "ttyUSB0").string(), proc());
    ASSERT_TRUE(locker);
    EXPECT_EQ(locker->label(), "kavro (pid 77)");
    EXPECT_FALSE(processLocking((root_ / "none").string(), proc()));
}

TEST(SerialBackendError, AMissingPortSaysSoAtTheListingAndTheOpen) {
    SerialBackend backend = SerialBackend::forPort("/no/such/tty");
    std::vector<LinkPort> devices;
    devices = backend.list();
    EXPECT_TRUE(devices.empty());
    // The control thread stops at the empty list: the cause is known from there on.
    EXPECT_EQ(backend.lastError().kind, Kind::NotFound);
    EXPECT_EQ(backend.lastError().device, "/no/such/tty");
    EXPECT_EQ(backend.open("MQ417", apparatusLine), LinkStatus::DeviceNotFound);
    EXPECT_EQ(describeLinkError(backend.lastError()),
              "/no/such/tty: not found (No such file or directory)");

    SerialBackend notATty = SerialBackend::forPort("/etc/hostname");
    EXPECT_EQ(notATty.open("MQ417", apparatusLine), LinkStatus::DeviceNotFound);
    EXPECT_EQ(notATty.lastError().detail, "not a serial device");
}

TEST(SerialBackendError, AHangUpIsAGoneConverterAndTheNextOpenClearsIt) {
    auto pty = std::make_unique<PtyPair>();
    SerialBackend backend = SerialBackend::forPort(pty->slavePath());
    ASSERT_EQ(backend.open("MQ417", apparatusLine), LinkStatus::Ok);
    EXPECT_FALSE(backend.lastError());
    pty->hangUp();
    std::uint8_t byte = 0;
    std::uint32_t received = 0;
    EXPECT_EQ(backend.read({&byte, 1}, received), LinkStatus::IoError);
    EXPECT_EQ(backend.lastError().kind, Kind::Gone);
    EXPECT_EQ(backend.lastError().device, pty->slavePath());
    backend.close();
    // Closed, the cause stays for the program to report.
    EXPECT_EQ(backend.lastError().kind, Kind::Gone);
}

// Opens the port as a user without rights to it, in a child process, and sends back the
// kind of the failure.
Kind openAsNobody(const std::string& path) {
    int result[2];
    if (::pipe(result) != 0)
        return Kind::Other;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(result[0]);
        int kind = -1;
        if (::setgroups(0, nullptr) == 0 && ::setresgid(65534, 65534, 65534) == 0 &&
            ::setresuid(65534, 65534, 65534) == 0) {
            SerialBackend backend = SerialBackend::forPort(path);
            backend.open("MQ417", apparatusLine);
            kind = static_cast<int>(backend.lastError().kind);
        }
        (void)!::write(result[1], &kind, sizeof kind);
        ::_exit(0);
    }
    ::close(result[1]);
    int kind = -1;
    const bool got = ::read(result[0], &kind, sizeof kind) == sizeof kind;
    ::close(result[0]);
    ::waitpid(child, nullptr, 0);
    return got && kind >= 0 ? static_cast<Kind>(kind) : Kind::Other;
}

TEST(SerialBackendError, APortTheUserMayNotOpenIsPermissionDenied) {
    PtyPair pty;
    if (::geteuid() == 0) {
        ASSERT_EQ(::chmod(pty.slavePath().c_str(), 0600), 0);
        EXPECT_EQ(openAsNobody(pty.slavePath()), Kind::PermissionDenied);
        return;
    }
    ASSERT_EQ(::chmod(pty.slavePath().c_str(), 0), 0);
    SerialBackend backend = SerialBackend::forPort(pty.slavePath());
    EXPECT_EQ(backend.open("MQ417", apparatusLine), LinkStatus::DeviceNotOpened);
    EXPECT_EQ(backend.lastError().kind, Kind::PermissionDenied);
}

// The exclusive mark of a program holding the port (as brltty does) refuses everybody but
// root.
TEST(SerialBackendError, APortAnotherProgramHoldsIsBusyAndItsHolderNamed) {
    PtyPair pty;
    ASSERT_EQ(::chmod(pty.slavePath().c_str(), 0666), 0);
    const int holder = ::open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::ioctl(holder, TIOCEXCL), 0);
    struct Closer {
        int fd;
        ~Closer() {
            ::ioctl(fd, TIOCNXCL);
            ::close(fd);
        }
    } closer{holder};
    if (::geteuid() == 0) {
        EXPECT_EQ(openAsNobody(pty.slavePath()), Kind::Busy);
        return;
    }
    SerialBackend second = SerialBackend::forPort(pty.slavePath());
    EXPECT_EQ(second.open("MQ417", apparatusLine), LinkStatus::DeviceNotOpened);
    EXPECT_EQ(second.lastError().kind, Kind::Busy);
    // Here the holder is this very process, which /proc shows us.
    EXPECT_NE(second.lastError().holder.find("(pid " + std::to_string(::getpid()) + ")"),
              std::string::npos);
}

// Another kavro session holding the port refuses a second one at once, root too, and
// is named; the refused opener leaves the holder's line alone, and has it once it is free.
TEST(SerialBackendError, APortAnotherSessionHoldsIsInUseForRootTooAndItsHolderNamed) {
    PtyPair pty;
    ASSERT_EQ(::chmod(pty.slavePath().c_str(), 0666), 0);
    SerialBackend first = SerialBackend::forPort(pty.slavePath());
    ASSERT_EQ(first.open("MQ417", apparatusLine), LinkStatus::Ok);
    std::string self;
    std::getline(std::ifstream("/proc/self/comm"), self);

    SerialBackend second = SerialBackend::forPort(pty.slavePath());
    EXPECT_EQ(second.open("MQ417", apparatusLine), LinkStatus::DeviceNotOpened);
    EXPECT_FALSE(second.isOpen());
    EXPECT_EQ(second.lastError().kind, Kind::InUse);
    EXPECT_EQ(describeLinkError(second.lastError()), pty.slavePath() + " is in use by " + self +
                                                         " (pid " + std::to_string(::getpid()) +
                                                         ")");
    EXPECT_EQ(remedyFor(second.lastError()), "");
    if (::geteuid() == 0) {
        EXPECT_EQ(openAsNobody(pty.slavePath()), Kind::InUse); // refused by the mark
    }

    pty.send({'S'});
    std::uint8_t byte = 0;
    std::uint32_t got = 0;
    LineConfig patient = apparatusLine;
    patient.readTimeoutMs = 1000;
    ASSERT_EQ(first.configure(patient), LinkStatus::Ok);
    EXPECT_EQ(first.read({&byte, 1}, got), LinkStatus::Ok);
    EXPECT_EQ(got, 1u);
    EXPECT_EQ(byte, 'S');

    ASSERT_EQ(first.close(), LinkStatus::Ok);
    EXPECT_EQ(second.open("MQ417", apparatusLine), LinkStatus::Ok);
}

} // namespace
