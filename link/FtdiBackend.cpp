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

LinkStatus FtdiBackend::listDevices(std::vector<LinkDevice>& out) {
    out.clear();
    // An open context reads the strings of its own device whatever device it is asked
    // about, so a listing while open goes through a context of its own.
    ftdi_context* lister = open_ ? ftdi_new() : context_;
    if (!lister)
        return FT_OK;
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
    return FT_OK;
}

LinkStatus FtdiBackend::openByDescription(const std::string& description) {
    const LinkError notFound{LinkError::Kind::NotFound,
                             "a converter described \"" + description + "\"",
                             "none reachable through libusb", ""};
    if (!context_) {
        error_ = notFound;
        return FT_DEVICE_NOT_FOUND;
    }
    if (open_)
        return FT_DEVICE_NOT_OPENED;
    libusb_device** all = nullptr;
    LinkStatus status = FT_DEVICE_NOT_FOUND;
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
            status = FT_DEVICE_NOT_OPENED;
            continue;
        }
        context_->usb_read_timeout = usbReadTimeoutMs;
        ftdi_set_latency_timer(context_, latencyMs);
        received_.clear();
        open_ = true;
        device_ = usbName(device);
        error_ = {};
        status = FT_OK;
        break;
    }
    if (all)
        libusb_free_device_list(all, 1);
    if (status == FT_DEVICE_NOT_FOUND)
        error_ = unread ? unread : notFound;
    return status;
}

LinkStatus FtdiBackend::close() {
    if (!open_)
        return FT_INVALID_HANDLE;
    open_ = false;
    received_.clear();
    return ftdi_usb_close(context_) == 0 ? FT_OK : FT_IO_ERROR;
}

LinkStatus FtdiBackend::reset() {
    if (!open_)
        return FT_INVALID_HANDLE;
    received_.clear();
    return ftdi_usb_reset(context_) == 0 ? FT_OK : FT_IO_ERROR;
}

LinkStatus FtdiBackend::setBaudRate(std::uint32_t baud) {
    if (!open_)
        return FT_INVALID_HANDLE;
    return ftdi_set_baudrate(context_, static_cast<int>(baud)) == 0 ? FT_OK : FT_INVALID_BAUD_RATE;
}

LinkStatus FtdiBackend::setDataCharacteristics(std::uint8_t wordLength, std::uint8_t stopBits,
                                               std::uint8_t parity) {
    if (!open_)
        return FT_INVALID_HANDLE;
    if ((wordLength != 7 && wordLength != 8) || (stopBits != 0 && stopBits != 2) || parity > 4)
        return FT_INVALID_PARAMETER;
    auto bits = wordLength == 7 ? BITS_7 : BITS_8;
    auto stop = stopBits == 2 ? STOP_BIT_2 : STOP_BIT_1;
    auto par = static_cast<ftdi_parity_type>(parity); // the vendor codes are libftdi's
    return ftdi_set_line_property(context_, bits, stop, par) == 0 ? FT_OK : FT_IO_ERROR;
}

LinkStatus FtdiBackend::setFlowControl(std::uint16_t flowControl, std::uint8_t xon,
                                       std::uint8_t xoff) {
    if (!open_)
        return FT_INVALID_HANDLE;
    int result = 0;
    switch (flowControl) {
    case 0x0000:
        result = ftdi_setflowctrl(context_, SIO_DISABLE_FLOW_CTRL);
        break;
    case 0x0100:
        result = ftdi_setflowctrl(context_, SIO_RTS_CTS_HS);
        break;
    case 0x0200:
        result = ftdi_setflowctrl(context_, SIO_DTR_DSR_HS);
        break;
    case 0x0400:
        result = ftdi_setflowctrl_xonxoff(context_, xon, xoff);
        break;
    default:
        return FT_INVALID_PARAMETER;
    }
    return result == 0 ? FT_OK : FT_IO_ERROR;
}

LinkStatus FtdiBackend::setTimeouts(std::uint32_t readMs, std::uint32_t writeMs) {
    if (!open_)
        return FT_INVALID_HANDLE;
    readTimeout_ = readMs;
    context_->usb_write_timeout = static_cast<int>(std::max<std::uint32_t>(writeMs, 1));
    return FT_OK;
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

LinkStatus FtdiBackend::read(std::uint8_t* buffer, std::uint32_t count, std::uint32_t& received) {
    received = 0;
    if (!open_)
        return FT_INVALID_HANDLE;
    if (received_.size() < count && !fetchUntil(count, clock_.now() + readTimeout_))
        return FT_IO_ERROR;
    received = static_cast<std::uint32_t>(std::min<std::size_t>(count, received_.size()));
    std::copy_n(received_.begin(), received, buffer);
    received_.erase(received_.begin(), received_.begin() + received);
    return FT_OK;
}

LinkStatus FtdiBackend::write(const std::uint8_t* buffer, std::uint32_t count,
                              std::uint32_t& written) {
    written = 0;
    if (!open_)
        return FT_INVALID_HANDLE;
    int n = ftdi_write_data(context_, buffer, static_cast<int>(count));
    if (n < 0) {
        noteTransferError(n);
        return FT_IO_ERROR;
    }
    written = static_cast<std::uint32_t>(n);
    return FT_OK;
}

LinkStatus FtdiBackend::queueStatus(std::uint32_t& bytesWaiting) {
    bytesWaiting = 0;
    if (!open_)
        return FT_INVALID_HANDLE;
    // The chip has no queue-status request: what it has is moved here and counted.
    if (!fetch())
        return FT_IO_ERROR;
    bytesWaiting = static_cast<std::uint32_t>(received_.size());
    return FT_OK;
}

LinkStatus FtdiBackend::purge(std::uint32_t mask) {
    if (!open_)
        return FT_INVALID_HANDLE;
    if (mask & PURGE_RX) {
        received_.clear();
        if (ftdi_tciflush(context_) != 0)
            return FT_IO_ERROR;
    }
    if ((mask & PURGE_TX) && ftdi_tcoflush(context_) != 0)
        return FT_IO_ERROR;
    return FT_OK;
}

bool FtdiBackend::waitForData(Millis ms) {
    if (!open_) {
        clock_.sleepFor(ms);
        return false;
    }
    return fetchUntil(1, clock_.now() + ms) && !received_.empty();
}

} // namespace kavro
