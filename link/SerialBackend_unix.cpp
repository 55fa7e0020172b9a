#include "link/Processes.h"
#include "link/SerialBackend.h"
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

class SerialBackend::Port {
public:
    Port(SerialPortRoots roots, std::optional<std::string> path)
        : roots_(std::move(roots)), path_(std::move(path)) {}
    ~Port() { close(); }

    std::vector<LinkPort> list();
    LinkStatus open(const std::string& description, const LineConfig& line);
    LinkStatus configure(const LineConfig& line);
    LinkStatus close();
    bool isOpen() const { return fd_ >= 0; }
    LinkStatus read(std::span<std::uint8_t> into, std::uint32_t& received);
    LinkStatus write(std::span<const std::uint8_t> bytes, std::uint32_t& written);
    LinkStatus waitForData(Millis ms, std::uint32_t& waiting);
    LinkStatus flush(LinkBuffers which);
    const LinkError& error() const { return error_; }

private:
    LinkStatus openPath(const std::string& path, const LineConfig& line);
    void addStableLink(std::vector<LinkPort>& ports) const;
    void notFound(const std::string& description);
    void noteMissing(const std::string& description);
    // Keeps errno's cause for path; a busy or locked device is looked up in /proc for its
    // holder.
    void noteErrno(int error, const std::string& path);
    LinkStatus ioFailure(int error);
    // Has the far end hung up or the device gone? Checked only when no byte waits, so
    // the bytes sent before a hang-up are still delivered.
    bool hungUp() const;
    std::optional<std::uint32_t> bytesWaiting() const;
    // Moves bytes by move (a read or write of what is left after done) until count have
    // gone or the time-out has passed; events is POLLIN or POLLOUT.
    LinkStatus transfer(short events, Millis timeoutMs, std::uint32_t count, std::uint32_t& done,
                        const std::function<ssize_t(std::uint32_t)>& move);

    SerialPortRoots roots_;
    std::optional<std::string> path_; // the one port asked for, if any
    int fd_ = -1;
    std::string openedPath_;
    Millis readTimeout_ = 100;
    Millis writeTimeout_ = 100;
    LinkError error_;
    SystemClock clock_; // deadlines of reads and writes, waits while closed
};

SerialBackend::SerialBackend(SerialPortRoots roots)
    : port_(std::make_unique<Port>(std::move(roots), std::nullopt)) {}

SerialBackend SerialBackend::forPort(std::string path, SerialPortRoots roots) {
    SerialBackend backend;
    backend.port_ = std::make_unique<Port>(std::move(roots), std::move(path));
    return backend;
}

SerialBackend::~SerialBackend() = default;
SerialBackend::SerialBackend(SerialBackend&& other) noexcept = default;

std::vector<LinkPort> SerialBackend::list() {
    return port_->list();
}
LinkStatus SerialBackend::open(const std::string& description, const LineConfig& line) {
    return port_->open(description, line);
}
LinkStatus SerialBackend::configure(const LineConfig& line) {
    return port_->configure(line);
}
LinkStatus SerialBackend::close() {
    return port_->close();
}
bool SerialBackend::isOpen() const {
    return port_->isOpen();
}
LinkStatus SerialBackend::read(std::span<std::uint8_t> into, std::uint32_t& received) {
    return port_->read(into, received);
}
LinkStatus SerialBackend::write(std::span<const std::uint8_t> bytes, std::uint32_t& written) {
    return port_->write(bytes, written);
}
LinkStatus SerialBackend::waitForData(Millis ms, std::uint32_t& waiting) {
    return port_->waitForData(ms, waiting);
}
LinkStatus SerialBackend::flush(LinkBuffers which) {
    return port_->flush(which);
}
LinkError SerialBackend::lastError() const {
    return port_->error();
}

std::vector<LinkPort> SerialBackend::Port::list() {
    std::vector<LinkPort> out;
    std::error_code ec;
    if (path_) {
        if (!isCharacterDevice(*path_)) {
            noteMissing(apparatusDescription);
            return out;
        }
        LinkPort device{apparatusDescription, serialFromPath(*path_, roots_.dev), *path_, 0};
        if (auto usb = usbDeviceOfPort(*path_, roots_.sysClassTty)) {
            std::string serial = sysfsText(*usb / "serial");
            if (!serial.empty())
                device.serialNumber = serial;
            device.locationId = locationOf(*usb);
        }
        out.push_back(std::move(device));
        return out;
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
                     [](const LinkPort& d) { return d.description == apparatusDescription; }))
        noteMissing(apparatusDescription);
    return out;
}

void SerialBackend::Port::noteMissing(const std::string& description) {
    // A listing does not hide a more telling cause (a lost link) behind "not found".
    if (!error_ || error_.kind == LinkError::Kind::NotFound)
        notFound(description);
}

void SerialBackend::Port::addStableLink(std::vector<LinkPort>& ports) const {
    const std::string link = roots_.dev + "/" + stableDeviceName;
    if (!isCharacterDevice(link))
        return;
    std::error_code ec;
    const fs::path target = fs::canonical(link, ec);
    for (const LinkPort& port : ports)
        if (fs::canonical(port.path, ec) == target)
            return;
    // The rule makes the link for the apparatus's converter only; sysfs may be out of
    // sight (a container) and the link still there.
    LinkPort device{apparatusDescription, "", link, 0};
    if (auto usb = usbDeviceOf(fs::path(roots_.sysClassTty) / target.filename())) {
        device.serialNumber = sysfsText(*usb / "serial");
        device.locationId = locationOf(*usb);
    }
    ports.push_back(std::move(device));
}

LinkStatus SerialBackend::Port::open(const std::string& description, const LineConfig& line) {
    if (isOpen())
        return LinkStatus::DeviceNotOpened;
    const std::vector<LinkPort> devices = list();
    auto it = std::find_if(devices.begin(), devices.end(),
                           [&](const LinkPort& d) { return d.description == description; });
    if (it == devices.end()) {
        notFound(description);
        return LinkStatus::DeviceNotFound;
    }
    return openPath(it->path, line);
}

void SerialBackend::Port::notFound(const std::string& description) {
    if (!path_) {
        error_ = {LinkError::Kind::NotFound, "a converter described \"" + description + "\"",
                  "none attached", ""};
        return;
    }
    struct stat st {};
    if (::stat(path_->c_str(), &st) != 0)
        noteErrno(errno, *path_);
    else if (!S_ISCHR(st.st_mode))
        error_ = {LinkError::Kind::NotFound, *path_, "not a serial device", ""};
    else
        error_ = {LinkError::Kind::NotFound, *path_,
                  "described otherwise than \"" + description + "\"", ""};
}

void SerialBackend::Port::noteErrno(int error, const std::string& path) {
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

LinkStatus SerialBackend::Port::ioFailure(int error) {
    noteErrno(error, openedPath_);
    return LinkStatus::IoError;
}

LinkStatus SerialBackend::Port::openPath(const std::string& path, const LineConfig& line) {
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        noteErrno(error, path);
        return error == ENOENT || error == ENODEV ? LinkStatus::DeviceNotFound
                                                  : LinkStatus::DeviceNotOpened;
    }
    // TIOCEXCL does not stop root; the lock stops every other kavro session, whoever runs
    // it. Taken before the mark, so a refused opener leaves the holder's mark alone.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        noteErrno(EWOULDBLOCK, path);
        ::close(fd);
        return LinkStatus::DeviceNotOpened;
    }
    // TIOCEXCL: a second program opening the port gets EBUSY instead of half our bytes.
    termios tio{};
    if (::ioctl(fd, TIOCEXCL) != 0 || ::tcgetattr(fd, &tio) != 0) {
        noteErrno(errno, path);
        ::close(fd);
        return LinkStatus::DeviceNotOpened;
    }
    fd_ = fd;
    openedPath_ = path;
    makeRawLine(tio);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        noteErrno(errno, path);
        close();
        return LinkStatus::DeviceNotOpened;
    }
    if (const LinkStatus status = configure(line); status != LinkStatus::Ok) {
        close();
        return status;
    }
    ::tcflush(fd_, TCIOFLUSH); // nothing from before this open is ours
    error_ = {};
    return LinkStatus::Ok;
}

LinkStatus SerialBackend::Port::close() {
    if (!isOpen())
        return LinkStatus::InvalidHandle;
    // A pty keeps the exclusive mark after our close for as long as its simulator runs:
    // left set, it would refuse our own next open (for anyone but root) with EBUSY.
    ::ioctl(fd_, TIOCNXCL);
    ::close(fd_);
    fd_ = -1;
    return LinkStatus::Ok;
}

LinkStatus SerialBackend::Port::configure(const LineConfig& line) {
    if (!isOpen())
        return LinkStatus::InvalidHandle;
    termios tio{};
    if (::tcgetattr(fd_, &tio) != 0)
        return LinkStatus::IoError;
    if (const LinkStatus status = applyLine(tio, line); status != LinkStatus::Ok)
        return status;
    if (::tcsetattr(fd_, TCSANOW, &tio) != 0)
        return LinkStatus::IoError;
    readTimeout_ = line.readTimeoutMs;
    writeTimeout_ = line.writeTimeoutMs;
    return LinkStatus::Ok;
}

std::optional<std::uint32_t> SerialBackend::Port::bytesWaiting() const {
    int n = 0;
    if (::ioctl(fd_, FIONREAD, &n) != 0)
        return std::nullopt;
    return static_cast<std::uint32_t>(std::max(n, 0));
}

bool SerialBackend::Port::hungUp() const {
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL));
}

LinkStatus SerialBackend::Port::transfer(short events, Millis timeoutMs, std::uint32_t count,
                                         std::uint32_t& done,
                                         const std::function<ssize_t(std::uint32_t)>& move) {
    done = 0;
    if (!isOpen())
        return LinkStatus::InvalidHandle;
    const Millis deadline = clock_.now() + timeoutMs;
    while (done < count) {
        const ssize_t n = move(done);
        if (n > 0) {
            done += static_cast<std::uint32_t>(n);
            continue;
        }
        // With VMIN = VTIME = 0 a tty reads 0 both when idle and after a hang-up; poll
        // tells the two apart.
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return ioFailure(errno);
        const Millis left = deadline - clock_.now();
        if (left <= 0)
            break;
        pollfd p{fd_, events, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno != EINTR)
            return ioFailure(errno);
        if (ready <= 0)
            continue;
        const bool failed = p.revents & (POLLHUP | POLLERR | POLLNVAL);
        // A reader still gets the bytes sent before a hang-up.
        const bool lost = events == POLLOUT    ? failed
                          : p.revents & POLLIN ? bytesWaiting().value_or(0) == 0 && hungUp()
                                               : failed;
        if (lost)
            return ioFailure(ENODEV);
    }
    return LinkStatus::Ok;
}

LinkStatus SerialBackend::Port::read(std::span<std::uint8_t> into, std::uint32_t& received) {
    return transfer(
        POLLIN, readTimeout_, std::uint32_t(into.size()), received,
        [&](std::uint32_t done) { return ::read(fd_, into.data() + done, into.size() - done); });
}

LinkStatus SerialBackend::Port::write(std::span<const std::uint8_t> bytes, std::uint32_t& written) {
    return transfer(
        POLLOUT, writeTimeout_, std::uint32_t(bytes.size()), written,
        [&](std::uint32_t done) { return ::write(fd_, bytes.data() + done, bytes.size() - done); });
}

LinkStatus SerialBackend::Port::waitForData(Millis ms, std::uint32_t& waiting) {
    waiting = 0;
    if (!isOpen()) {
        clock_.sleepFor(ms);
        return LinkStatus::InvalidHandle;
    }
    auto n = bytesWaiting();
    if (n && *n == 0 && ms > 0) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(ms)) < 0 && errno != EINTR)
            return ioFailure(errno);
        n = bytesWaiting();
    }
    if (!n || (*n == 0 && hungUp()))
        return ioFailure(n ? ENODEV : errno);
    waiting = *n;
    return LinkStatus::Ok;
}

LinkStatus SerialBackend::Port::flush(LinkBuffers which) {
    if (!isOpen())
        return LinkStatus::InvalidHandle;
    const int queue = which == LinkBuffers::Both    ? TCIOFLUSH
                      : which == LinkBuffers::Input ? TCIFLUSH
                                                    : TCOFLUSH;
    return ::tcflush(fd_, queue) == 0 ? LinkStatus::Ok : LinkStatus::IoError;
}

} // namespace kavro
