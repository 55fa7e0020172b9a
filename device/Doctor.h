#pragma once

#include "core/Clock.h"
#include "link/LinkError.h"
#include "link/Processes.h"
#include "link/SerialBackend.h"

#include <optional>
#include <string>
#include <vector>

namespace kavro {

// Where the doctor looks; tests point these at a tree of their own.
struct DoctorRoots {
    SerialPortRoots serial;                          // /sys/class/tty, /dev, /proc
    std::string usbDevices = "/sys/bus/usb/devices"; // every USB device, bound or not
    std::vector<std::string> udevRuleDirs = {"/etc/udev/rules.d", "/run/udev/rules.d",
                                             "/usr/lib/udev/rules.d", "/lib/udev/rules.d"};
    bool withLibftdi = true; // also list what libftdi1 reaches on the real bus
};

inline constexpr const char* udevRuleName = "60-kavro.rules";

// One FTDI converter as sysfs and libftdi1 show it.
struct ConverterFinding {
    std::string description; // USB product string
    std::string serial;
    std::string productId;        // USB product id as sysfs gives it ("6001")
    std::string usbName;          // sysfs name ("1-1.2"); empty when only libftdi1 saw it
    std::uint32_t locationId = 0; // bus << 8 | device address
    std::string driver;           // the driver of its interface, "" when none is bound
    std::string tty;              // "/dev/ttyUSB0" when ftdi_sio serves it
    bool inSysfs = false;
    bool inLibftdi = false;
    LinkError access;                  // why the user may not open it; empty when they may
    std::vector<std::string> holders;  // other programs holding its tty
    bool inUseHere = false;            // this program's own link has it open: not greeted
    bool brlttyClaims = false;         // brltty's udev rules name its vendor and product
    std::optional<unsigned> latencyMs; // the ftdi_sio latency timer
    bool helloTried = false;
    bool answered = false;
    std::string marker; // the settings image's marker, as it came

    bool isApparatus() const;
};

// Something in the way, and how to clear it.
struct DoctorProblem {
    std::string text;
    std::string fix;
};

struct DoctorReport {
    std::vector<ConverterFinding> converters;
    std::vector<ProcessInfo> brltty;
    std::vector<ProcessInfo> modemManager;
    std::string udevRule; // where the rule is installed, "" when nowhere
    std::vector<DoctorProblem> problems;
    bool simulated = false; // the program runs on its built-in simulator

    bool apparatusAnswered() const;
};

struct DoctorOptions {
    bool tryHello = true;
    std::optional<std::string> port; // a tty to greet as well (--port PATH)
    // The program runs on its built-in simulator (--simulate): the real link is examined
    // for later, and what it lacks (no converter, no udev rule) blocks nothing.
    bool simulated = false;
};

// Looks at everything that stands between the user and the apparatus, then greets every
// converter described "MQ417". The greeting takes a few seconds per converter.
DoctorReport examineConnection(const DoctorRoots& roots, const DoctorOptions& options,
                               Clock& clock);

// What the greeting showed on the converter at `where`: no answer, or an invalid image.
void helloProblems(const ConverterFinding& converter, const std::string& where,
                   std::vector<DoctorProblem>& problems);
// The report's end: every problem with its fix, then the result.
std::string problemsAndResult(const DoctorReport& report);
// Bytes as they came, anything outside printable ASCII as \xHH.
std::string printable(const std::string& text);

// The report as text for a terminal or a window: converters, services, the udev rule,
// then every problem with its fix, then the result.
std::string renderReport(const DoctorReport& report);

} // namespace kavro
