#include "link/FtdiBackend.h"

#include <algorithm>
#include <array>
#include <libftdi1/ftdi.h>
#include <libusb.h>
#include <optional>
#include <string>

namespace kavro {

namespace {

constexpr int ftdiVendor = 0x0403;
// With the 16 ms default every acknowledgement would wait for the latency timer.
constexpr unsigned char latencyMs = 1;
// Above the latency, so a read of an idle chip returns its empty packet, not a time-out.
constexpr int usbReadTimeoutMs = 50;
constexpr std::size_t chunk = 512;

// Every device of the FTDI vendor, whatever its product id. ftdi_usb_find_all matches
// product 0 literally (only 0 and 0 together mean "the usual FTDI chips"), which would
// miss converters with their own product id, so the bus is walked here.
std::vector<libusb_device*> ftdiDevices(ftdi_context* context, libusb_device**& all) {
    std::vector<libusb_device*> found;
    if (libusb_get_device_list(context->usb_ctx, &all) < 0) {
        all = nullptr;
        return found;
    }
    for (libusb_device** d = all; *d; ++d) {
        libusb_device_descriptor desc{};
        if (libusb_get_device_descriptor(*d, &desc) == 0 && desc.idVendor == ftdiVendor)
            found.push_back(*d);
    }
    return found;
}

struct DeviceStrings {
    std::string description;
    std::string serial;
};

std::optional<DeviceStrings> stringsOf(ftdi_context* context, libusb_device* device) {
    std::array<char, 128> description{}, serial{};
    // get_strings2 leaves an already open handle alone and closes only what it opened.
    if (ftdi_usb_get_strings2(context, device, nullptr, 0, description.data(),
                              static_cast<int>(description.size()), serial.data(),
                              static_cast<int>(serial.size())) != 0)
        return std::nullopt;
    return DeviceStrings{description.data(), serial.data()};
}

std::uint32_t locationOf(libusb_device* device) {
    return (std::uint32_t(libusb_get_bus_number(device)) << 8) | libusb_get_device_address(device);
}

std::string errorText(ftdi_context* context) {
    const char* text = ftdi_get_error_string(context);
    return text ? text : "";
}

std::string usbName(libusb_device* device) {
    return "USB bus " + std::to_string(libusb_get_bus_number(device)) + " device " +
           std::to_string(libusb_get_device_address(device));
}

LinkError libusbError(int code, libusb_device* device) {
    LinkError error;
    switch (code) {
    case LIBUSB_ERROR_ACCESS:
        error.kind = LinkError::Kind::PermissionDenied;
        break;
    case LIBUSB_ERROR_BUSY:
        error.kind = LinkError::Kind::Busy;
        break;
    case LIBUSB_ERROR_NO_DEVICE:
    case LIBUSB_ERROR_NOT_FOUND:
        error.kind = LinkError::Kind::Gone;
        break;
    default:
        error.kind = LinkError::Kind::Other;
        break;
    }
    error.device = usbName(device);
    error.detail = libusb_strerror(code);
    return error;
}

// Why a device's strings could not be read: libftdi1 says only that the open failed, so
// the open is tried once more for libusb's own code.
LinkError unreadable(libusb_device* device) {
    libusb_device_handle* handle = nullptr;
    const int code = libusb_open(device, &handle);
    if (code == 0) {
        libusb_close(handle);
        return {LinkError::Kind::Other, usbName(device), "its descriptor strings cannot be read",
                ""};
    }
    return libusbError(code, device);
}

} // namespace

FtdiBackend::FtdiBackend() {
    // No USB at all (a container, a machine without the bus) leaves context_ empty: the
    // list is then empty and nothing opens.
    context_ = ftdi_new();
}

FtdiBackend::~FtdiBackend() {
    if (context_) {
        close();
        ftdi_free(context_);
    }
}

std::vector<LinkPort> FtdiBackend::list() {
    std::vector<LinkPort> out;
    // An open context reads the strings of its own device whatever device it is asked
    // about, so a listing while open goes through a context of its own.
    ftdi_context* lister = open_ ? ftdi_new() : context_;
    if (!lister)
        return out;
    libusb_device** all = nullptr;
    for (libusb_device* device : ftdiDevices(lister, all)) {
        auto strings = stringsOf(lister, device);
        if (!strings)
            continue; // no permission or gone: not a device we could open anyway
        std::uint32_t location = locationOf(device);
        out.push_back({strings->description, strings->serial, std::to_string(location), location});
    }
    if (all)
        libusb_free_device_list(all, 1);
    if (lister != context_)
        ftdi_free(lister);
    return out;
}

LinkStatus FtdiBackend::open(const std::string& description, const LineConfig& line) {
    const LinkError notFound{LinkError::Kind::NotFound,
                             "a converter described \"" + description + "\"",
                             "none reachable through libusb", ""};
    if (!context_) {
        error_ = notFound;
        return LinkStatus::DeviceNotFound;
    }
    if (open_)
        return LinkStatus::DeviceNotOpened;
    libusb_device** all = nullptr;
    LinkStatus status = LinkStatus::DeviceNotFound;
    // A converter we may not read could be the one asked for: its cause is kept, not a
    // bare "not found".
    LinkError unread;
    for (libusb_device* device : ftdiDevices(context_, all)) {
        auto strings = stringsOf(context_, device);
        if (!strings && !unread)
            unread = unreadable(device);
        if (!strings || strings->description != description)
            continue;
        // Gives ftdi_sio its device back when we close, so /dev/ttyUSBn returns.
        context_->module_detach_mode = AUTO_DETACH_REATACH_SIO_MODULE;
        if (ftdi_usb_open_dev(context_, device) != 0) {
            error_ = {LinkError::Kind::Busy, usbName(device), errorText(context_), ""};
            status = LinkStatus::DeviceNotOpened;
            continue;
        }
        context_->usb_read_timeout = usbReadTimeoutMs;
        ftdi_set_latency_timer(context_, latencyMs);
        ftdi_usb_reset(context_); // the chip starts afresh, its buffers empty
        received_.clear();
        open_ = true;
        device_ = usbName(device);
        status = configure(line);
        if (status != LinkStatus::Ok) {
            close();
            break;
        }
        error_ = {};
        break;
    }
    if (all)
        libusb_free_device_list(all, 1);
    if (status == LinkStatus::DeviceNotFound)
        error_ = unread ? unread : notFound;
    return status;
}

LinkStatus FtdiBackend::close() {
    if (!open_)
        return LinkStatus::InvalidHandle;
    open_ = false;
    received_.clear();
    return ftdi_usb_close(context_) == 0 ? LinkStatus::Ok : LinkStatus::IoError;
}

LinkStatus FtdiBackend::configure(const LineConfig& line) {
    if (!open_)
        return LinkStatus::InvalidHandle;
    if (line.dataBits != 7 && line.dataBits != 8)
        return LinkStatus::InvalidParameter;
    if (ftdi_set_baudrate(context_, static_cast<int>(line.baudRate)) != 0)
        return LinkStatus::InvalidBaudRate;
    const auto bits = line.dataBits == 7 ? BITS_7 : BITS_8;
    const auto stop = line.stopBits == StopBits::Two ? STOP_BIT_2 : STOP_BIT_1;
    // Parity is numbered as libftdi1 numbers it: none, odd, even, mark, space.
    const auto parity = static_cast<ftdi_parity_type>(line.parity);
    if (ftdi_set_line_property(context_, bits, stop, parity) != 0)
        return LinkStatus::IoError;
    int result = 0;
    switch (line.flowControl) {
    case FlowControl::None:
        result = ftdi_setflowctrl(context_, SIO_DISABLE_FLOW_CTRL);
        break;
    case FlowControl::RtsCts:
        result = ftdi_setflowctrl(context_, SIO_RTS_CTS_HS);
        break;
    case FlowControl::DtrDsr:
        result = ftdi_setflowctrl(context_, SIO_DTR_DSR_HS);
        break;
    case FlowControl::XonXoff:
        result = ftdi_setflowctrl_xonxoff(context_, line.xonChar, line.xoffChar);
        break;
    }
    if (result != 0)
        return LinkStatus::IoError;
    readTimeout_ = line.readTimeoutMs;
    context_->usb_write_timeout = static_cast<int>(std::max<Millis>(line.writeTimeoutMs, 1));
    return LinkStatus::Ok;
}

void FtdiBackend::noteTransferError(int code) {
    // libftdi1 passes libusb's code through where a transfer itself failed.
    constexpr int unavailable = -666;
    const bool gone =
        code == LIBUSB_ERROR_NO_DEVICE || code == LIBUSB_ERROR_IO || code == unavailable;
    error_ = {gone ? LinkError::Kind::Gone : LinkError::Kind::Other, device_, errorText(context_),
              ""};
}

bool FtdiBackend::fetch() {
    std::array<unsigned char, chunk> data;
    int n = ftdi_read_data(context_, data.data(), static_cast<int>(data.size()));
    if (n < 0) {
        noteTransferError(n);
        return false;
    }
    received_.insert(received_.end(), data.begin(), data.begin() + n);
    return true;
}

bool FtdiBackend::fetchUntil(std::size_t want, Millis deadlineMs) {
    do {
        if (!fetch())
            return false;
    } while (received_.size() < want && clock_.now() < deadlineMs);
    return true;
}

LinkStatus FtdiBackend::read(std::span<std::uint8_t> into, std::uint32_t& received) {
    received = 0;
    if (!open_)
        return LinkStatus::InvalidHandle;
    const std::size_t count = into.size();
    if (received_.size() < count && !fetchUntil(count, clock_.now() + readTimeout_))
        return LinkStatus::IoError;
    received = static_cast<std::uint32_t>(std::min(count, received_.size()));
    std::copy_n(received_.begin(), received, into.begin());
    received_.erase(received_.begin(), received_.begin() + received);
    return LinkStatus::Ok;
}

LinkStatus FtdiBackend::write(std::span<const std::uint8_t> bytes, std::uint32_t& written) {
    written = 0;
    if (!open_)
        return LinkStatus::InvalidHandle;
    int n = ftdi_write_data(context_, bytes.data(), static_cast<int>(bytes.size()));
    if (n < 0) {
        noteTransferError(n);
        return LinkStatus::IoError;
    }
    written = static_cast<std::uint32_t>(n);
    return LinkStatus::Ok;
}

LinkStatus FtdiBackend::waitForData(Millis ms, std::uint32_t& waiting) {
    waiting = 0;
    if (!open_) {
        clock_.sleepFor(ms);
        return LinkStatus::InvalidHandle;
    }
    // The chip has no queue-status request: what it has is moved here and counted.
    if (!fetchUntil(1, clock_.now() + ms))
        return LinkStatus::IoError;
    waiting = static_cast<std::uint32_t>(received_.size());
    return LinkStatus::Ok;
}

LinkStatus FtdiBackend::flush(LinkBuffers which) {
    if (!open_)
        return LinkStatus::InvalidHandle;
    if (flushes(which, LinkBuffers::Input)) {
        received_.clear();
        if (ftdi_tciflush(context_) != 0)
            return LinkStatus::IoError;
    }
    if (flushes(which, LinkBuffers::Output) && ftdi_tcoflush(context_) != 0)
        return LinkStatus::IoError;
    return LinkStatus::Ok;
}

} // namespace kavro
