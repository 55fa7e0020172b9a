#include "link/SerialBackend.h"

#include "link/Processes.h"
#include "link/SerialLineSettings.h"
#include "link/SysfsFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace kavro {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t serialNumberLength = 16;

// The USB device of a tty: the first directory above the tty's device that carries the
// USB descriptor strings (the interface's parent).
std::optional<fs::path> usbDeviceOf(const fs::path& ttyClassEntry) {
    std::error_code ec;
    fs::path dir = fs::canonical(ttyClassEntry / "device", ec);
    if (ec)
        return std::nullopt;
    for (int up = 0; up < 4 && dir.has_relative_path(); ++up) {
        if (fs::exists(dir / "idVendor", ec) || fs::exists(dir / "product", ec))
            return dir;
        dir = dir.parent_path();
    }
    return std::nullopt;
}

// The USB device behind a port given by path: its own name, or the name it links to
// (/dev/serial/by-id/... leads to /dev/ttyUSBn), when that is a USB serial port.
std::optional<fs::path> usbDeviceOfPort(const std::string& path, const std::string& sysClassTty) {
    std::error_code ec;
    for (const fs::path& name : {fs::path(path).filename(), fs::canonical(path, ec).filename()})
        if (name.string().starts_with("ttyUSB"))
            return usbDeviceOf(fs::path(sysClassTty) / name);
    return std::nullopt;
}

std::uint32_t locationOf(const fs::path& usbDevice) {
    const auto bus = sysfsNumber(usbDevice / "busnum");
    const auto address = sysfsNumber(usbDevice / "devnum");
    return bus && address ? (*bus << 8) | *address : 0;
}

// A name for a tty that is not a USB device: the path below /dev, '/' made '-'; of a
// long path its end, where the names differ.
std::string serialFromPath(const std::string& path, const std::string& devRoot) {
    std::string name = path;
    std::string prefix = devRoot + "/";
    if (name.starts_with(prefix))
        name.erase(0, prefix.size());
    name.erase(0, name.find_first_not_of('/'));
    std::replace(name.begin(), name.end(), '/', '-');
    return name.size() > serialNumberLength ? name.substr(name.size() - serialNumberLength) : name;
}

bool isCharacterDevice(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

} // namespace

SerialBackend::SerialBackend(SerialPortRoots roots) : roots_(std::move(roots)) {}

SerialBackend SerialBackend::forPort(std::string path, SerialPortRoots roots) {
    SerialBackend backend(std::move(roots));
    backend.port_ = std::move(path);
    return backend;
}

SerialBackend::~SerialBackend() {
    close();
}

SerialBackend::SerialBackend(SerialBackend&& other) noexcept
    : roots_(std::move(other.roots_)), port_(std::move(other.port_)),
      fd_(std::exchange(other.fd_, -1)), openedPath_(std::move(other.openedPath_)),
      readTimeout_(other.readTimeout_), writeTimeout_(other.writeTimeout_) {}

LinkStatus SerialBackend::listDevices(std::vector<LinkDevice>& out) {
    out.clear();
    std::error_code ec;
    if (port_) {
        if (!isCharacterDevice(*port_)) {
            noteMissing(apparatusDescription);
            return FT_OK;
        }
        LinkDevice device{apparatusDescription, serialFromPath(*port_, roots_.dev), *port_, 0};
        if (auto usb = usbDeviceOfPort(*port_, roots_.sysClassTty)) {
            std::string serial = sysfsText(*usb / "serial");
            if (!serial.empty())
                device.serialNumber = serial;
            device.locationId = locationOf(*usb);
        }
        out.push_back(std::move(device));
        return FT_OK;
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(roots_.sysClassTty, ec)) {
        std::string name = entry.path().filename().string();
        if (name.starts_with("ttyUSB"))
            names.push_back(name);
    }
    // ttyUSB2 before ttyUSB10: the kernel's numbering, not the text's order.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return std::pair(a.size(), a) < std::pair(b.size(), b);
    });
    for (const std::string& name : names) {
        auto usb = usbDeviceOf(fs::path(roots_.sysClassTty) / name);
        if (!usb)
            continue;
        out.push_back({sysfsText(*usb / "product"), sysfsText(*usb / "serial"),
                       roots_.dev + "/" + name, locationOf(*usb)});
    }
    addStableLink(out);
    if (std::none_of(out.begin(), out.end(),
                     [](const LinkDevice& d) { return d.description == apparatusDescription; }))
        noteMissing(apparatusDescription);
    return FT_OK;
}

void SerialBackend::noteMissing(const std::string& description) {
    // A listing does not hide a more telling cause (a lost link) behind "not found".
    if (!error_ || error_.kind == LinkError::Kind::NotFound)
        notFound(description);
}

void SerialBackend::addStableLink(std::vector<LinkDevice>& ports) const {
    const std::string link = roots_.dev + "/" + stableDeviceName;
    if (!isCharacterDevice(link))
        return;
    std::error_code ec;
    const fs::path target = fs::canonical(link, ec);
    for (const LinkDevice& port : ports)
        if (fs::canonical(port.path, ec) == target)
            return;
    // The rule makes the link for the apparatus's converter only; sysfs may be out of
    // sight (a container) and the link still there.
    LinkDevice device{apparatusDescription, "", link, 0};
    if (auto usb = usbDeviceOf(fs::path(roots_.sysClassTty) / target.filename())) {
        device.serialNumber = sysfsText(*usb / "serial");
        device.locationId = locationOf(*usb);
    }
    ports.push_back(std::move(device));
}

LinkStatus SerialBackend::openByDescription(const std::string& description) {
    if (isOpen())
        return FT_DEVICE_NOT_OPENED;
    std::vector<LinkDevice> devices;
    listDevices(devices);
    auto it = std::find_if(devices.begin(), devices.end(),
                           [&](const LinkDevice& d) { return d.description == description; });
    if (it == devices.end()) {
        notFound(description);
        return FT_DEVICE_NOT_FOUND;
    }
    return openPath(it->path);
}

void SerialBackend::notFound(const std::string& description) {
    if (!port_) {
        error_ = {LinkError::Kind::NotFound, "a converter described \"" + description + "\"",
                  "none attached", ""};
        return;
    }
    struct stat st {};
    if (::stat(port_->c_str(), &st) != 0)
        noteErrno(errno, *port_);
    else if (!S_ISCHR(st.st_mode))
        error_ = {LinkError::Kind::NotFound, *port_, "not a serial device", ""};
    else
        error_ = {LinkError::Kind::NotFound, *port_,
                  "described otherwise than \"" + description + "\"", ""};
}

void SerialBackend::noteErrno(int error, const std::string& path) {
    // Held by another kavro session: its lock, or its exclusive mark that refuses all but
    // root while the lock shows who holds it.
    const auto locker =
        error == EWOULDBLOCK || error == EBUSY ? processLocking(path, roots_.proc) : std::nullopt;
    if (locker || error == EWOULDBLOCK) {
        error_ = {LinkError::Kind::InUse, path, "", locker ? locker->label() : ""};
        return;
    }
    error_ = errnoLinkError(error, path);
    if (error_.kind != LinkError::Kind::Busy)
        return;
    const auto holders = processesHolding(path, roots_.proc);
    if (!holders.empty())
        error_.holder = holders.front().label();
}

LinkStatus SerialBackend::ioFailure(int error) {
    noteErrno(error, openedPath_);
    return FT_IO_ERROR;
}

LinkStatus SerialBackend::openPath(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        noteErrno(error, path);
        return error == ENOENT || error == ENODEV ? FT_DEVICE_NOT_FOUND : FT_DEVICE_NOT_OPENED;
    }
    // TIOCEXCL does not stop root; the lock stops every other kavro session, whoever runs
    // it. Taken before the mark, so a refused opener leaves the holder's mark alone.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        noteErrno(EWOULDBLOCK, path);
        ::close(fd);
        return FT_DEVICE_NOT_OPENED;
    }
    // TIOCEXCL: a second program opening the port gets EBUSY instead of half our bytes.
    termios tio{};
    if (::ioctl(fd, TIOCEXCL) != 0 || ::tcgetattr(fd, &tio) != 0) {
        noteErrno(errno, path);
        ::close(fd);
        return FT_DEVICE_NOT_OPENED;
    }
    fd_ = fd;
    makeRawLine(tio);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        noteErrno(errno, path);
        close();
        return FT_DEVICE_NOT_OPENED;
    }
    openedPath_ = path;
    error_ = {};
    return FT_OK;
}

LinkStatus SerialBackend::close() {
    if (!isOpen())
        return FT_INVALID_HANDLE;
    // A pty keeps the exclusive mark after our close for as long as its simulator runs:
    // left set, it would refuse our own next open (for anyone but root) with EBUSY.
    ::ioctl(fd_, TIOCNXCL);
    ::close(fd_);
    fd_ = -1;
    return FT_OK;
}

LinkStatus SerialBackend::reset() {
    if (!isOpen())
        return FT_INVALID_HANDLE;
    return ::tcflush(fd_, TCIOFLUSH) == 0 ? FT_OK : FT_IO_ERROR;
}

LinkStatus SerialBackend::setBaudRate(std::uint32_t baud) {
    return changeLine([&](termios& tio) {
        auto speed = termiosSpeed(baud);
        if (!speed)
            return FT_INVALID_BAUD_RATE;
        return ::cfsetspeed(&tio, *speed) == 0 ? FT_OK : FT_INVALID_BAUD_RATE;
    });
}

LinkStatus SerialBackend::changeLine(const std::function<LinkStatus(termios&)>& change) {
    if (!isOpen())
        return FT_INVALID_HANDLE;
    termios tio{};
    if (::tcgetattr(fd_, &tio) != 0)
        return FT_IO_ERROR;
    if (LinkStatus status = change(tio); status != FT_OK)
        return status;
    return ::tcsetattr(fd_, TCSANOW, &tio) == 0 ? FT_OK : FT_IO_ERROR;
}

LinkStatus SerialBackend::setDataCharacteristics(std::uint8_t wordLength, std::uint8_t stopBits,
                                                 std::uint8_t parity) {
    return changeLine(
        [&](termios& tio) { return applyDataCharacteristics(tio, wordLength, stopBits, parity); });
}

LinkStatus SerialBackend::setFlowControl(std::uint16_t flowControl, std::uint8_t xon,
                                         std::uint8_t xoff) {
    return changeLine([&](termios& tio) { return applyFlowControl(tio, flowControl, xon, xoff); });
}

LinkStatus SerialBackend::setTimeouts(std::uint32_t readMs, std::uint32_t writeMs) {
    if (!isOpen())
        return FT_INVALID_HANDLE;
    readTimeout_ = readMs;
    writeTimeout_ = writeMs;
    return FT_OK;
}

std::optional<std::uint32_t> SerialBackend::bytesWaiting() const {
    int n = 0;
    if (::ioctl(fd_, FIONREAD, &n) != 0)
        return std::nullopt;
    return static_cast<std::uint32_t>(std::max(n, 0));
}

bool SerialBackend::hungUp() const {
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL));
}

LinkStatus SerialBackend::read(std::uint8_t* buffer, std::uint32_t count, std::uint32_t& received) {
    received = 0;
    if (!isOpen())
        return FT_INVALID_HANDLE;
    const Millis deadline = clock_.now() + readTimeout_;
    while (received < count) {
        ssize_t n = ::read(fd_, buffer + received, count - received);
        if (n > 0) {
            received += static_cast<std::uint32_t>(n);
            continue;
        }
        // With VMIN = VTIME = 0 a tty reads 0 both when idle and after a hang-up; poll
        // tells the two apart.
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return ioFailure(errno);
        Millis left = deadline - clock_.now();
        if (left <= 0)
            break;
        pollfd p{fd_, POLLIN, 0};
        int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno != EINTR)
            return ioFailure(errno);
        if (ready > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) && !(p.revents & POLLIN))
            return ioFailure(ENODEV);
        if (ready > 0 && (p.revents & POLLIN) && bytesWaiting().value_or(0) == 0 && hungUp())
            return ioFailure(ENODEV);
    }
    return FT_OK;
}

LinkStatus SerialBackend::write(const std::uint8_t* buffer, std::uint32_t count,
                                std::uint32_t& written) {
    written = 0;
    if (!isOpen())
        return FT_INVALID_HANDLE;
    const Millis deadline = clock_.now() + writeTimeout_;
    while (written < count) {
        ssize_t n = ::write(fd_, buffer + written, count - written);
        if (n > 0) {
            written += static_cast<std::uint32_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return ioFailure(errno);
        Millis left = deadline - clock_.now();
        if (left <= 0)
            break;
        pollfd p{fd_, POLLOUT, 0};
        int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno != EINTR)
            return ioFailure(errno);
        if (ready > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)))
            return ioFailure(ENODEV);
    }
    return FT_OK;
}

LinkStatus SerialBackend::queueStatus(std::uint32_t& waiting) {
    waiting = 0;
    if (!isOpen())
        return FT_INVALID_HANDLE;
    auto n = bytesWaiting();
    if (!n || (*n == 0 && hungUp()))
        return ioFailure(n ? ENODEV : errno);
    waiting = *n;
    return FT_OK;
}

LinkStatus SerialBackend::purge(std::uint32_t mask) {
    if (!isOpen())
        return FT_INVALID_HANDLE;
    int queue = (mask & PURGE_RX) && (mask & PURGE_TX) ? TCIOFLUSH
                : (mask & PURGE_RX)                    ? TCIFLUSH
                                                       : TCOFLUSH;
    if (!(mask & (PURGE_RX | PURGE_TX)))
        return FT_OK;
    return ::tcflush(fd_, queue) == 0 ? FT_OK : FT_IO_ERROR;
}

bool SerialBackend::waitForData(Millis ms) {
    if (!isOpen()) {
        clock_.sleepFor(ms);
        return false;
    }
    if (bytesWaiting().value_or(0) > 0)
        return true;
    pollfd p{fd_, POLLIN, 0};
    int ready = ::poll(&p, 1, static_cast<int>(std::max<Millis>(ms, 0)));
    return ready > 0 && (p.revents & POLLIN) && bytesWaiting().value_or(0) > 0;
}

} // namespace kavro
