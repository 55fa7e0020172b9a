/*
 * Lists the system's COM ports, probes those that belong to the apparatus and turns what was found
 * into a report of problems and text. examineConnection collects one finding per port first, then
 * lets a port named by the user stand in for the apparatus, and only then opens and greets.
 * checkAccess and greet write their results into the finding, converterProblems reads them
 * afterwards, and renderReport prints the finished report without touching a port. A new check
 * therefore belongs in the probing loop, before the problems are gathered.
 */
#include "device/Doctor.h"

#include "device/HelloProbe.h"
#include "core/NameMatch.h"
#include "link/ComPorts.h"

#include <algorithm>
#include <windows.h>

namespace kavro {

// Windows shows the converter as a COM port of FTDI's driver: the doctor lists the Ports
// class, opens the apparatus's port as the link would and greets it. The udev, brltty and
// ModemManager checks of Linux have no counterpart here.
namespace {

// The highest latency that raises no problem. The advice in converterProblems names the same
// number in its text, so the two change together.
constexpr unsigned wantedLatencyMs = 1;

// Opens the port with share mode 0, so a port held by another program fails here with that system
// error. The handle is closed at once because greet opens the same port again through its own
// backend.
void checkAccess(ConverterFinding& converter) {
    const HANDLE port = ::CreateFileW(comPortPath(converter.tty).c_str(),
                                      GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                      0, nullptr);
    // CreateFileW signals failure with INVALID_HANDLE_VALUE, not null, and the error code has to
    // be fetched before another system call replaces it.
    if (port == INVALID_HANDLE_VALUE)
        converter.access = comPortError(::GetLastError(), converter.tty);
    else
        ::CloseHandle(port);
}

void greet(ConverterFinding& converter, Clock& clock) {
    SerialBackend port = SerialBackend::forPort(converter.tty);
    const HelloAnswer answer = tryHello(port, apparatusDescription, clock);
    // Set even if the open failed, so the report then prints "no answer" rather than leaving the
    // hello line out.
    converter.helloTried = true;
    converter.answered = answer.answered;
    converter.marker = answer.marker;
    // The port can still be refused here after checkAccess succeeded, for example if another
    // program took it in between. An earlier error is kept, not overwritten.
    if (!answer.opened && !converter.access)
        converter.access = answer.openError;
}

void converterProblems(const ConverterFinding& c, std::vector<DoctorProblem>& problems) {
    if (c.access)
        problems.push_back({"You may not open the converter: " + describeLinkError(c.access),
                            remedyFor(c.access)});
    // A port without a known latency is passed over; 16 would be reported because 16 > 1, while 1
    // would not.
    if (c.latencyMs && *c.latencyMs > wantedLatencyMs)
        problems.push_back(
            {"The latency timer of " + c.tty + " is " + std::to_string(*c.latencyMs) +
                 " ms: every reply of the apparatus waits that long",
             "In Device Manager open \"Ports (COM & LPT)\", the port's Properties, \"Port "
             "Settings\", \"Advanced...\", and set \"Latency Timer (msec)\" to 1."});
    helloProblems(c, c.tty, problems);
}

} // namespace

DoctorReport examineConnection(const DoctorRoots&, const DoctorOptions& options, Clock& clock) {
    DoctorReport report;
    for (const ComPort& port : listComPorts()) {
        ConverterFinding converter;
        converter.description = port.description;
        converter.serial = port.serial;
        converter.tty = port.name;
        converter.latencyMs = port.latencyMs;
        converter.inSysfs = true; // listed by the system
        report.converters.push_back(std::move(converter));
    }
    // A typed "com5" matches the listed "COM5". The match keeps its serial and latency but takes
    // the apparatus's description in place of the driver's.
    if (options.port) {
        const auto same = std::find_if(
            report.converters.begin(), report.converters.end(),
            [&](const ConverterFinding& c) { return equalIgnoringCase(c.tty, *options.port); });
        // A port the system does not list is still added, so the open attempt can tell why it
        // fails. The push_back may invalidate same, which is not used after it.
        if (same == report.converters.end()) {
            ConverterFinding converter;
            converter.description = apparatusDescription; // as --port takes it
            converter.tty = *options.port;
            report.converters.push_back(std::move(converter));
        } else {
            same->description = apparatusDescription;
        }
    }
    // Ports that are not the apparatus are never opened, so other devices stay undisturbed. The
    // loop takes references so that the results land in the report.
    for (ConverterFinding& converter : report.converters) {
        if (!converter.isApparatus())
            continue;
        checkAccess(converter);
        // The hello begins with a reset of the apparatus, so it is sent only on request and only
        // to a port that has just opened.
        if (options.tryHello && !converter.access)
            greet(converter, clock);
    }
    report.simulated = options.simulated;
    for (const ConverterFinding& converter : report.converters)
        if (converter.isApparatus())
            converterProblems(converter, report.problems);
    // none_of also holds for an empty list, so having no ports at all is reported too. A simulated
    // run needs no converter and skips this.
    if (!options.simulated &&
        std::none_of(report.converters.begin(), report.converters.end(),
                     [](const auto& c) { return c.isApparatus(); }))
        report.problems.insert(
            report.problems.begin(),
            {"No COM port of a converter described \"MQ417\" is there",
             "Switch the apparatus on and plug its USB cable in. Windows installs FTDI's "
             "driver by itself (through Windows Update) the first time; Device Manager then "
             "shows \"USB Serial Port (COMn)\" under \"Ports (COM & LPT)\". Without a "
             "network, install FTDI's VCP driver by hand."});
    return report;
}

std::string renderReport(const DoctorReport& report) {
    std::string out = report.simulated
                          ? "Apparatus: the simulator built into kavro (--simulate). It needs no "
                            "converter or driver; what follows is the real link, for when the "
                            "apparatus is connected.\n\n"
                          : "";
    out += "COM ports:\n";
    if (report.converters.empty())
        out += "  none\n";
    for (const ConverterFinding& c : report.converters) {
        // A finding COM7 with an empty serial and inSysfs false prints as: COM7: "MQ417" (named by
        // --port).
        out += "  " + c.tty + ": \"" + c.description + "\"" +
               (c.serial.empty() ? "" : " serial " + c.serial) +
               (c.inSysfs ? "" : " (named by --port)") + "\n";
        // Other ports end after their first line, since nothing was probed on them.
        if (!c.isApparatus())
            continue;
        out += "    you may open it: " +
               (c.access ? "no, " + describeLinkError(c.access) : std::string("yes")) + "\n";
        if (c.latencyMs)
            out += "    latency timer: " + std::to_string(*c.latencyMs) + " ms\n";
        // An answer whose image did not arrive prints an empty marker. The marker holds bytes as
        // received, hence the call to printable.
        if (c.helloTried)
            out += "    hello: " +
                   (c.answered ? "answered, settings image marker \"" + printable(c.marker) + "\""
                               : std::string("no answer")) +
                   "\n";
    }
    return out + problemsAndResult(report);
}

} // namespace kavro
