/*
 * Drives one Windows COM port for a link whose callers ask for status codes and byte counts.
 * SerialBackend forwards its calls to a Port, which owns the handle, the time-outs last set and
 * the last error. A port is opened by description: open looks it up in list, creates the handle,
 * applies the line through configure and then empties the driver's queues. After that, read, write
 * and waitForData share the handle, and each sets the time-outs it needs just before its transfer.
 * A byte fetched by waitForData is held in kept_, which read, queued, flush and close must all
 * take into account.
 */
#include "link/ComPorts.h"
#include "link/SerialBackend.h"

#include <algorithm>
#include <deque>
#include <windows.h>

namespace kavro {

// A COM port of FTDI's Windows driver (or any COM port named by --port), through the Win32
// communications functions. Every wait is a ReadFile under COMMTIMEOUTS, so no overlapped
// I/O and no thread of its own are needed: waitForData reads the first byte that comes and
// keeps it for the next read.
namespace {

// Overwrites only the fields named here. The caller fills the DCB from GetCommState first, so the
// rest, such as the XON/XOFF thresholds, keep the driver's values.
void setLine(DCB& dcb, const LineConfig& line) {
    dcb.BaudRate = line.baudRate;
    dcb.ByteSize = line.dataBits;
    // Indexed by the numeric value of Parity, so its order must follow that enum: none, odd, even,
    // mark, space.
    static constexpr BYTE parities[] = {NOPARITY, ODDPARITY, EVENPARITY, MARKPARITY, SPACEPARITY};
    dcb.Parity = parities[static_cast<std::size_t>(line.parity)];
    dcb.StopBits = line.stopBits == StopBits::Two ? TWOSTOPBITS : ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = line.parity != Parity::None;
    dcb.fErrorChar = FALSE;
    // Zero bytes are data on this link; with fNull set the driver would drop them on receipt.
    dcb.fNull = FALSE;
    // With this set, a framing or overrun error would stop all reads and writes until
    // ClearCommError was called.
    dcb.fAbortOnError = FALSE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fTXContinueOnXoff = TRUE;
    dcb.fOutxCtsFlow = line.flowControl == FlowControl::RtsCts;
    // Without handshaking RTS is simply held on, and DTR likewise below, so a device that watches
    // these lines sees the host as present.
    dcb.fRtsControl =
        line.flowControl == FlowControl::RtsCts ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
    dcb.fOutxDsrFlow = line.flowControl == FlowControl::DtrDsr;
    dcb.fDtrControl =
        line.flowControl == FlowControl::DtrDsr ? DTR_CONTROL_HANDSHAKE : DTR_CONTROL_ENABLE;
    dcb.fOutX = dcb.fInX = line.flowControl == FlowControl::XonXoff;
    dcb.XonChar = char(line.xonChar);
    dcb.XoffChar = char(line.xoffChar);
}

// Compares field by field because COMMTIMEOUTS, a plain C struct, has no equality operator.
bool sameTimeouts(const COMMTIMEOUTS& a, const COMMTIMEOUTS& b) {
    return a.ReadIntervalTimeout == b.ReadIntervalTimeout &&
           a.ReadTotalTimeoutMultiplier == b.ReadTotalTimeoutMultiplier &&
           a.ReadTotalTimeoutConstant == b.ReadTotalTimeoutConstant &&
           a.WriteTotalTimeoutMultiplier == b.WriteTotalTimeoutMultiplier &&
           a.WriteTotalTimeoutConstant == b.WriteTotalTimeoutConstant;
}

} // namespace

class SerialBackend::Port {
public:
    // Without a path, the port is searched for among the system's COM ports; with one, that port
    // is the only candidate.
    explicit Port(std::optional<std::string> path) : path_(std::move(path)) {}
    ~Port() { close(); }

    std::vector<LinkPort> list();
    LinkStatus open(const std::string& description, const LineConfig& line);
    LinkStatus configure(const LineConfig& line);
    LinkStatus close();
    bool isOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    LinkStatus read(std::span<std::uint8_t> into, std::uint32_t& received);
    LinkStatus write(std::span<const std::uint8_t> bytes, std::uint32_t& written);
    LinkStatus waitForData(Millis ms, std::uint32_t& waiting);
    LinkStatus flush(LinkBuffers which);
    const LinkError& error() const { return error_; }

private:
    void notFound(const std::string& description);
    // Turns a Win32 error on an open port into error_ and IoError. It leaves the handle open, so
    // the caller still has to call close.
    LinkStatus ioFailure(DWORD code);
    // Reads into `into` what comes within `ms` (MAXDWORD: returns at the first byte, or
    // with none after ms); false when the line failed.
    bool readFor(std::span<std::uint8_t> into, DWORD& got, Millis ms, bool firstByteEnds);
    bool setTimeouts(const COMMTIMEOUTS& wanted);
    std::optional<std::uint32_t> queued();

    std::optional<std::string> path_;
    // Owned by this object and closed by close or the destructor. INVALID_HANDLE_VALUE is the one
    // sign of a closed port.
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    // Not cleared by close; it gives ioFailure the port to name in its message.
    std::string openedName_;
    // Both time-outs are replaced when configure succeeds, and reach the driver at the next
    // transfer.
    Millis readTimeout_ = 100;
    Millis writeTimeout_ = 100;
    COMMTIMEOUTS timeouts_{}; // as last set on the port
    bool timeoutsSet_ = false;
    // Holds at most one byte: waitForData adds to it only after queued has counted nothing, here
    // or in the driver.
    std::deque<std::uint8_t> kept_; // read by waitForData, not yet by read
    LinkError error_;
    SystemClock clock_;
};

SerialBackend::SerialBackend(SerialPortRoots) : port_(std::make_unique<Port>(std::nullopt)) {}

SerialBackend SerialBackend::forPort(std::string path, SerialPortRoots) {
    // Starts as a searching backend and then swaps in a Port bound to the path.
    SerialBackend backend;
    backend.port_ = std::make_unique<Port>(std::move(path));
    return backend;
}

// Defaulted here, after Port is defined, because destroying the Port needs its complete type.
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
    // A named port is listed as it is: only opening it tells whether it is there (Wine's
    // COM ports are not in the device namespace QueryDosDevice reads).
    if (path_) {
        // The named port is given the apparatus's description, so open finds it when asked for
        // that description and for no other.
        out.push_back({apparatusDescription, *path_, *path_, 0});
        return out;
    }
    for (const ComPort& port : listComPorts())
        out.push_back({port.description, port.serial, port.name, 0});
    // Records NotFound only over an empty error or an earlier NotFound. A more telling one, such
    // as a lost port, survives a later listing.
    if (std::none_of(out.begin(), out.end(),
                     [](const LinkPort& p) { return p.description == apparatusDescription; }) &&
        (!error_ || error_.kind == LinkError::Kind::NotFound))
        notFound(apparatusDescription);
    return out;
}

void SerialBackend::Port::notFound(const std::string& description) {
    if (path_)
        error_ = {LinkError::Kind::NotFound, *path_, "no such COM port", ""};
    else
        error_ = {LinkError::Kind::NotFound, "a converter described \"" + description + "\"",
                  "no COM port of one", ""};
}

LinkStatus SerialBackend::Port::ioFailure(DWORD code) {
    error_ = comPortError(code, openedName_);
    // The port was there when it was opened, so a missing device or an unclassified code now means
    // that it went away.
    if (error_.kind == LinkError::Kind::Other || error_.kind == LinkError::Kind::NotFound)
        error_.kind = LinkError::Kind::Gone;
    return LinkStatus::IoError;
}

LinkStatus SerialBackend::Port::open(const std::string& description, const LineConfig& line) {
    if (isOpen())
        return LinkStatus::DeviceNotOpened;
    // Lists afresh on each open, so a converter plugged in since the last attempt is found. The
    // first port with a matching description wins.
    const std::vector<LinkPort> ports = list();
    const auto it = std::find_if(ports.begin(), ports.end(),
                                 [&](const LinkPort& p) { return p.description == description; });
    if (it == ports.end()) {
        notFound(description);
        return LinkStatus::DeviceNotFound;
    }
    // No sharing: a second program gets "access denied" instead of half our bytes.
    const HANDLE handle = ::CreateFileW(comPortPath(it->path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                        0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error_ = comPortError(::GetLastError(), it->path);
        if (error_.kind == LinkError::Kind::NotFound)
            error_.detail = "no such COM port";
        return error_.kind == LinkError::Kind::NotFound ? LinkStatus::DeviceNotFound
                                                        : LinkStatus::DeviceNotOpened;
    }
    handle_ = handle;
    openedName_ = it->path;
    // The new handle has the driver's own time-outs, not those cached from an earlier one. Without
    // this reset, setTimeouts could see equal values and skip the call.
    timeoutsSet_ = false;
    ::SetupComm(handle_, 4096, 4096);
    if (const LinkStatus status = configure(line); status != LinkStatus::Ok) {
        // Releases the exclusive handle; otherwise isOpen would stay true and the next open would
        // be refused.
        close();
        return status;
    }
    // Nothing from before this open is ours.
    ::PurgeComm(handle_, PURGE_RXCLEAR | PURGE_TXCLEAR | PURGE_RXABORT | PURGE_TXABORT);
    DWORD errors = 0;
    ::ClearCommError(handle_, &errors, nullptr);
    error_ = {};
    return LinkStatus::Ok;
}

LinkStatus SerialBackend::Port::close() {
    if (!isOpen())
        return LinkStatus::InvalidHandle;
    ::CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    // A byte kept from this session must not turn up as the first one read in the next.
    kept_.clear();
    return LinkStatus::Ok;
}

LinkStatus SerialBackend::Port::configure(const LineConfig& line) {
    if (!isOpen())
        return LinkStatus::InvalidHandle;
    if (line.dataBits != 7 && line.dataBits != 8)
        return LinkStatus::InvalidParameter;
    if (line.baudRate == 0)
        return LinkStatus::InvalidBaudRate;
    DCB dcb{};
    // GetCommState requires the structure's length to be set beforehand.
    dcb.DCBlength = sizeof dcb;
    if (!::GetCommState(handle_, &dcb))
        return ioFailure(::GetLastError());
    const DCB before = dcb;
    setLine(dcb, line);
    if (!::SetCommState(handle_, &dcb)) {
        // Puts the former settings back in case the driver took part of the new ones. The driver
        // doesn't say which field it refused, so a changed rate is blamed first: 9600 to 115200
        // gives InvalidBaudRate, while a refusal at an unchanged rate gives InvalidParameter.
        const DCB restore = before;
        ::SetCommState(handle_, const_cast<DCB*>(&restore));
        return dcb.BaudRate != before.BaudRate ? LinkStatus::InvalidBaudRate
                                               : LinkStatus::InvalidParameter;
    }
    readTimeout_ = line.readTimeoutMs;
    writeTimeout_ = line.writeTimeoutMs;
    return LinkStatus::Ok;
}

// Skips the driver call when nothing changes, as in a run of reads with the same wait. The cache
// is updated only after success, so a failed call is tried again next time.
bool SerialBackend::Port::setTimeouts(const COMMTIMEOUTS& wanted) {
    if (timeoutsSet_ && sameTimeouts(wanted, timeouts_))
        return true;
    if (!::SetCommTimeouts(handle_, const_cast<COMMTIMEOUTS*>(&wanted)))
        return false;
    timeouts_ = wanted;
    timeoutsSet_ = true;
    return true;
}

bool SerialBackend::Port::readFor(std::span<std::uint8_t> into, DWORD& got, Millis ms,
                                  bool firstByteEnds) {
    got = 0;
    COMMTIMEOUTS wanted = timeouts_;
    if (ms <= 0) {
        // Only what is there: MAXDWORD, 0, 0 returns at once.
        wanted.ReadIntervalTimeout = MAXDWORD;
        wanted.ReadTotalTimeoutMultiplier = 0;
        wanted.ReadTotalTimeoutConstant = 0;
    } else {
        // With firstByteEnds, MAXDWORD in both fields makes ReadFile return at once if bytes are
        // there, or else on the first to come within ms. With zeros only the total counts: ms =
        // 100 and a 64-byte span returns at 64 bytes or after 100 ms, whichever comes first.
        wanted.ReadIntervalTimeout = firstByteEnds ? MAXDWORD : 0;
        wanted.ReadTotalTimeoutMultiplier = firstByteEnds ? MAXDWORD : 0;
        wanted.ReadTotalTimeoutConstant = DWORD(ms);
    }
    wanted.WriteTotalTimeoutMultiplier = 0;
    // A multiplier and constant both zero would mean no write time-out at all, so the constant is
    // at least 1 ms.
    wanted.WriteTotalTimeoutConstant = DWORD(std::max<Millis>(writeTimeout_, 1));
    if (!setTimeouts(wanted))
        return false;
    return ::ReadFile(handle_, into.data(), DWORD(into.size()), &got, nullptr) != 0;
}

std::optional<std::uint32_t> SerialBackend::Port::queued() {
    DWORD errors = 0;
    COMSTAT status{};
    if (!::ClearCommError(handle_, &errors, &status))
        return std::nullopt;
    // Counts the kept byte too, since the driver no longer has it: 4 in the driver and 1 kept give
    // 5.
    return std::uint32_t(status.cbInQue + kept_.size());
}

LinkStatus SerialBackend::Port::read(std::span<std::uint8_t> into, std::uint32_t& received) {
    received = 0;
    if (!isOpen())
        return LinkStatus::InvalidHandle;
    // Kept bytes came before anything still in the driver, so they go out first.
    while (received < into.size() && !kept_.empty()) {
        into[received++] = kept_.front();
        kept_.pop_front();
    }
    if (received == into.size())
        return LinkStatus::Ok;
    DWORD got = 0;
    // Waits only for the rest of the span. Running out of time is not a failure: the result is Ok
    // with a smaller received, possibly 0.
    if (!readFor(into.subspan(received), got, readTimeout_, false))
        return ioFailure(::GetLastError());
    received += got;
    return LinkStatus::Ok;
}

LinkStatus SerialBackend::Port::write(std::span<const std::uint8_t> bytes, std::uint32_t& written) {
    written = 0;
    if (!isOpen())
        return LinkStatus::InvalidHandle;
    // Carries over the read time-outs last set, because SetCommTimeouts takes all five values
    // together.
    COMMTIMEOUTS wanted = timeouts_;
    wanted.WriteTotalTimeoutMultiplier = 0;
    wanted.WriteTotalTimeoutConstant = DWORD(std::max<Millis>(writeTimeout_, 1));
    DWORD sent = 0;
    if (!setTimeouts(wanted) ||
        !::WriteFile(handle_, bytes.data(), DWORD(bytes.size()), &sent, nullptr))
        return ioFailure(::GetLastError());
    // May be less than was asked, even with Ok, when the time-out ends the write; the caller has
    // to compare.
    written = sent;
    return LinkStatus::Ok;
}

LinkStatus SerialBackend::Port::waitForData(Millis ms, std::uint32_t& waiting) {
    waiting = 0;
    if (!isOpen()) {
        // Takes the same time as a wait on an open port, so a caller polling in a loop doesn't
        // spin while it is closed.
        clock_.sleepFor(ms);
        return LinkStatus::InvalidHandle;
    }
    auto n = queued();
    if (!n)
        return ioFailure(::GetLastError());
    if (*n == 0 && ms > 0) {
        std::uint8_t first = 0;
        DWORD got = 0;
        // Takes one byte out of the driver as the signal that data came. If 5 arrive together, one
        // goes to kept_, 4 stay queued, and the second count reports 5.
        if (!readFor(std::span(&first, 1), got, ms, true))
            return ioFailure(::GetLastError());
        if (got == 1)
            kept_.push_back(first);
        n = queued();
        if (!n)
            return ioFailure(::GetLastError());
    }
    waiting = *n;
    return LinkStatus::Ok;
}

LinkStatus SerialBackend::Port::flush(LinkBuffers which) {
    if (!isOpen())
        return LinkStatus::InvalidHandle;
    DWORD flags = 0;
    if (flushes(which, LinkBuffers::Input)) {
        flags |= PURGE_RXCLEAR;
        // To the caller the kept byte is still unread input; left here, it would come ahead of the
        // fresh data after a flush.
        kept_.clear();
    }
    if (flushes(which, LinkBuffers::Output))
        flags |= PURGE_TXCLEAR;
    return ::PurgeComm(handle_, flags) ? LinkStatus::Ok : LinkStatus::IoError;
}

} // namespace kavro
