#include "device/Doctor.h"

#include "device/HelloProbe.h"
#include "link/FtdiBackend.h"
#include "link/SysfsFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace kavro {

namespace fs = std::filesystem;

namespace {

constexpr const char* ftdiVendor = "0403";
constexpr unsigned wantedLatencyMs = 1;

std::string usbNode(const std::string& devRoot, std::uint32_t locationId) {
    char name[32];
    std::snprintf(name, sizeof name, "/bus/usb/%03u/%03u", locationId >> 8, locationId & 0xff);
    return devRoot + name;
}

// The interface directories of a USB device ("1-1:1.0", ...), in order.
std::vector<fs::path> interfacesOf(const fs::path& device, const std::string& name) {
    std::vector<fs::path> interfaces;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(device, ec))
        if (entry.path().filename().string().starts_with(name + ":"))
            interfaces.push_back(entry.path());
    std::sort(interfaces.begin(), interfaces.end());
    return interfaces;
}

void readInterface(const fs::path& interface, const DoctorRoots& roots, ConverterFinding& found) {
    std::error_code ec;
    const fs::path driver = fs::read_symlink(interface / "driver", ec);
    if (!ec && found.driver.empty())
        found.driver = driver.filename().string();
    for (const auto& entry : fs::directory_iterator(interface, ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("ttyUSB") || !found.tty.empty())
            continue;
        found.tty = roots.serial.dev + "/" + name;
        found.latencyMs = sysfsNumber(entry.path() / "latency_timer");
    }
}

std::vector<ConverterFinding> sysfsConverters(const DoctorRoots& roots) {
    std::vector<ConverterFinding> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(roots.usbDevices, ec)) {
        const fs::path device = entry.path();
        const std::string name = device.filename().string();
        if (name.find(':') != std::string::npos || sysfsText(device / "idVendor") != ftdiVendor)
            continue;
        ConverterFinding converter;
        converter.description = sysfsText(device / "product");
        converter.serial = sysfsText(device / "serial");
        converter.productId = sysfsText(device / "idProduct");
        converter.usbName = name;
        converter.inSysfs = true;
        const auto bus = sysfsNumber(device / "busnum"), address = sysfsNumber(device / "devnum");
        if (bus && address)
            converter.locationId = *bus << 8 | *address;
        for (const fs::path& interface : interfacesOf(device, name))
            readInterface(interface, roots, converter);
        found.push_back(std::move(converter));
    }
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.usbName < b.usbName; });
    return found;
}

void addLibftdiConverters(std::vector<ConverterFinding>& converters) {
    FtdiBackend ftdi;
    for (const LinkPort& device : ftdi.list()) {
        auto same = std::find_if(converters.begin(), converters.end(),
                                 [&](const auto& c) { return c.locationId == device.locationId; });
        if (same == converters.end()) {
            ConverterFinding converter;
            converter.description = device.description;
            converter.serial = device.serialNumber;
            converter.locationId = device.locationId;
            same = converters.insert(converters.end(), std::move(converter));
        }
        same->inLibftdi = true;
    }
}

void addPort(std::vector<ConverterFinding>& converters, const std::string& port) {
    std::error_code ec;
    const fs::path target = fs::canonical(port, ec);
    for (auto& converter : converters) {
        std::error_code other;
        if (!converter.tty.empty() && !ec && fs::canonical(converter.tty, other) == target) {
            converter.tty = port;
            return;
        }
    }
    ConverterFinding converter;
    converter.description = apparatusDescription; // as --port takes it
    converter.tty = port;
    converters.push_back(std::move(converter));
}

void checkAccess(ConverterFinding& converter, const DoctorRoots& roots) {
    if (!converter.tty.empty()) {
        const int fd = ::open(converter.tty.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
        else
            converter.access = errnoLinkError(errno, converter.tty);
        for (const ProcessInfo& holder : processesHolding(converter.tty, roots.serial.proc)) {
            if (holder.pid == ::getpid())
                converter.inUseHere = true;
            else
                converter.holders.push_back(holder.label());
        }
        // Our own link refuses a second open: that is the converter working, not a fault.
        if (converter.inUseHere)
            converter.access = {};
        if (converter.access.kind == LinkError::Kind::Busy && !converter.holders.empty())
            converter.access.holder = converter.holders.front();
        return;
    }
    // Without a kernel driver libftdi1 opens the USB device node itself.
    const std::string node = usbNode(roots.serial.dev, converter.locationId);
    if (::access(node.c_str(), R_OK | W_OK) != 0)
        converter.access = errnoLinkError(errno, node);
}

void greet(ConverterFinding& converter, const DoctorRoots& roots, Clock& clock) {
    HelloAnswer answer;
    if (!converter.tty.empty()) {
        SerialBackend port = SerialBackend::forPort(converter.tty, roots.serial);
        answer = tryHello(port, apparatusDescription, clock);
    } else {
        FtdiBackend ftdi;
        answer = tryHello(ftdi, apparatusDescription, clock);
    }
    converter.helloTried = true;
    converter.answered = answer.answered;
    converter.marker = answer.marker;
    if (!answer.opened && !converter.access)
        converter.access = answer.openError;
}

std::string firstInstalledRule(const DoctorRoots& roots) {
    for (const std::string& dir : roots.udevRuleDirs) {
        std::error_code ec;
        if (fs::exists(fs::path(dir) / udevRuleName, ec))
            return (fs::path(dir) / udevRuleName).string();
    }
    return {};
}

std::string pids(const std::vector<ProcessInfo>& processes) {
    std::string text;
    for (const ProcessInfo& process : processes)
        text += (text.empty() ? "pid " : ", ") + std::to_string(process.pid);
    return text;
}

std::string where(const ConverterFinding& converter) {
    if (!converter.tty.empty())
        return converter.tty;
    return "USB bus " + std::to_string(converter.locationId >> 8) + " device " +
           std::to_string(converter.locationId & 0xff);
}

// brltty's rules start it for the USB ids of braille displays, FTDI's common ones among
// them ("ENV{PRODUCT}==\"403/6001/*\""): it then takes the converter from ftdi_sio.
std::string brlttyRules(const DoctorRoots& roots) {
    std::string rules;
    for (const std::string& dir : roots.udevRuleDirs) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(dir, ec)) {
            if (entry.path().filename().string().find("brltty") == std::string::npos)
                continue;
            std::ifstream in(entry.path());
            rules.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    return rules;
}

bool brlttyRulesClaim(const std::string& rules, const std::string& productId) {
    const std::size_t digits = productId.find_first_not_of('0');
    if (digits == std::string::npos)
        return false;
    return rules.find("\"403/" + productId.substr(digits) + "/") != std::string::npos;
}

const char* const brlttyFix =
    "Where no braille display is used: 'sudo systemctl mask brltty-udev.service "
    "brltty.service' or 'sudo apt remove brltty', then plug the converter in again.";

const char* const ruleFix =
    "Install the kavro package, which puts the rule in /usr/lib/udev/rules.d, or copy "
    "packaging/60-kavro.rules from kavro's sources to /etc/udev/rules.d/; then 'sudo udevadm "
    "control --reload-rules && sudo udevadm trigger' and plug the converter in again.";

void converterProblems(const ConverterFinding& c, std::vector<DoctorProblem>& problems) {
    // Another kavro session's lock: the session is named, and nothing else is wrong.
    const bool otherSession = c.access.kind == LinkError::Kind::InUse;
    if (otherSession)
        problems.push_back({describeLinkError(c.access),
                            "End that session, or use the apparatus from it: one kavro session "
                            "drives the apparatus at a time."});
    else if (c.access)
        problems.push_back({"You may not open the converter: " + describeLinkError(c.access),
                            remedyFor(c.access)});
    for (const std::string& holder : c.holders)
        if (!otherSession || holder != c.access.holder)
            problems.push_back({c.tty + " is held by " + holder,
                                remedyFor({LinkError::Kind::Busy, c.tty, "", holder})});
    if (c.brlttyClaims)
        problems.push_back({"brltty's udev rules claim the converter (" + std::string(ftdiVendor) +
                                ":" + c.productId +
                                ") as a braille display and take it from ftdi_sio",
                            brlttyFix});
    if (c.latencyMs && *c.latencyMs > wantedLatencyMs) {
        const std::string port = fs::path(c.tty).filename().string();
        problems.push_back(
            {"The latency timer of " + c.tty + " is " + std::to_string(*c.latencyMs) +
                 " ms: every reply of the apparatus waits that long",
             "kavro's udev rule sets it to 1 ms; until it is installed: 'echo 1 | sudo tee "
             "/sys/bus/usb-serial/devices/" +
                 port + "/latency_timer'."});
    }
    if (c.helloTried && !c.access && !c.answered)
        problems.push_back({"No answer to the hello on " + where(c),
                            "Switch the apparatus on, check the cable between the converter "
                            "and the apparatus, and that no other program uses the converter."});
    if (c.answered && c.marker != "WW")
        problems.push_back(
            {"The apparatus's settings image on " + where(c) + " has no valid marker",
             "kavro writes a corrected image when it connects (arm limits and "
             "position go back to their defaults); check the arm before scanning."});
}

std::string printable(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f) {
            out += char(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

} // namespace

bool ConverterFinding::isApparatus() const {
    return description == apparatusDescription;
}

bool DoctorReport::apparatusAnswered() const {
    return std::any_of(converters.begin(), converters.end(),
                       [](const ConverterFinding& c) { return c.answered; });
}

DoctorReport examineConnection(const DoctorRoots& roots, const DoctorOptions& options,
                               Clock& clock) {
    DoctorReport report;
    report.converters = sysfsConverters(roots);
    if (roots.withLibftdi)
        addLibftdiConverters(report.converters);
    if (options.port)
        addPort(report.converters, *options.port);
    report.brltty = processesNamed({"brltty"}, roots.serial.proc);
    report.modemManager = processesNamed({"ModemManager"}, roots.serial.proc);
    report.udevRule = firstInstalledRule(roots);

    const std::string brltty = brlttyRules(roots);
    bool greetedDirect = false; // libftdi1 opens "the first MQ417": greet that one once
    for (ConverterFinding& converter : report.converters) {
        if (!converter.isApparatus())
            continue;
        converter.brlttyClaims = brlttyRulesClaim(brltty, converter.productId);
        checkAccess(converter, roots);
        const bool direct = converter.tty.empty();
        if (!options.tryHello || converter.access || converter.inUseHere ||
            (direct && greetedDirect))
            continue;
        greetedDirect = greetedDirect || direct;
        greet(converter, roots, clock);
    }

    report.simulated = options.simulated;
    auto& problems = report.problems;
    for (const ConverterFinding& converter : report.converters)
        if (converter.isApparatus())
            converterProblems(converter, problems);
    // On the simulator these are only facts about the real link; the listing shows them.
    if (options.simulated)
        return report;
    if (std::none_of(report.converters.begin(), report.converters.end(),
                     [](const auto& c) { return c.isApparatus(); }))
        problems.insert(problems.begin(),
                        {"No converter described \"MQ417\" is attached",
                         "Switch the apparatus on and plug its USB cable in; 'sudo dmesg' "
                         "shows what the kernel made of it."});
    const bool claimed = std::any_of(report.converters.begin(), report.converters.end(),
                                     [](const auto& c) { return c.brlttyClaims; });
    if (!report.brltty.empty() && !claimed)
        problems.push_back({"brltty is running (" + pids(report.brltty) +
                                ") and may claim FTDI converters, taking them from ftdi_sio",
                            brlttyFix});
    if (!report.modemManager.empty() && report.udevRule.empty())
        problems.push_back(
            {"ModemManager is running (" + pids(report.modemManager) +
                 ") and probes new serial ports by sending them bytes",
             "kavro's udev rule tells it to leave the converter alone. " + std::string(ruleFix)});
    if (report.udevRule.empty())
        problems.push_back(
            {std::string("kavro's udev rule (") + udevRuleName + ") is not installed", ruleFix});
    return report;
}

std::string renderReport(const DoctorReport& report) {
    std::string out = report.simulated
                          ? "Apparatus: the simulator built into kavro (--simulate). It needs no "
                            "converter, driver or udev rule; what follows is the real link, for "
                            "when the apparatus is connected.\n\n"
                          : "";
    out += "FTDI converters:\n";
    if (report.converters.empty())
        out += "  none\n";
    for (const ConverterFinding& c : report.converters) {
        out += "  \"" + c.description + "\"" +
               (c.productId.empty() ? "" : " " + std::string(ftdiVendor) + ":" + c.productId) +
               " serial " + (c.serial.empty() ? "-" : c.serial) + " at " + where(c) + "\n";
        std::string seen = c.inSysfs ? "sysfs" : "";
        if (c.inLibftdi)
            seen += seen.empty() ? "libftdi1" : ", libftdi1";
        out += "    seen through: " + (seen.empty() ? std::string("--port") : seen) + "\n";
        if (c.inSysfs)
            out += "    driver: " + (c.driver.empty() ? std::string("none") : c.driver) +
                   ", tty: " + (c.tty.empty() ? std::string("none") : c.tty) + "\n";
        if (!c.isApparatus())
            continue;
        out += "    you may open it: " +
               (c.access ? "no, " + describeLinkError(c.access) : std::string("yes")) + "\n";
        if (c.inUseHere)
            out += "    in use by this program\n";
        if (c.latencyMs)
            out += "    latency timer: " + std::to_string(*c.latencyMs) + " ms\n";
        if (c.helloTried)
            out += "    hello: " +
                   (c.answered ? "answered, settings image marker \"" + printable(c.marker) + "\""
                               : std::string("no answer")) +
                   "\n";
    }
    const auto running = [](const std::vector<ProcessInfo>& p) {
        return p.empty() ? std::string("not running") : "running (" + pids(p) + ")";
    };
    out += "brltty: " + running(report.brltty) + "\n";
    out += "ModemManager: " + running(report.modemManager) + "\n";
    out += std::string("udev rule ") + udevRuleName + ": " +
           (report.udevRule.empty() ? std::string("not installed")
                                    : "installed (" + report.udevRule + ")") +
           "\n";
    if (!report.problems.empty())
        out += report.simulated ? "Problems for the real apparatus (not for the simulator):\n"
                                : "Problems:\n";
    for (const DoctorProblem& problem : report.problems)
        out += "  PROBLEM: " + problem.text + "\n    Fix: " + problem.fix + "\n";
    if (report.apparatusAnswered())
        out += "An apparatus answered.\n";
    else
        out += report.simulated ? "No real apparatus answered; the program runs on its simulator.\n"
                                : "No apparatus answered.\n";
    return out;
}

} // namespace kavro
