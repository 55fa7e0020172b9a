// The apparatus from Python: the control thread kavro-cli runs, pass by pass on the calling
// thread with the GIL released; Ctrl+C and exceptions from callbacks stop what runs.
#include "control/Codes.h"
#include "core/Elements.h"
#include "core/HighVoltage.h"
#include "core/NumberText.h"
#include "core/ReplaceFile.h"
#include "core/Rounding.h"
#include "headless/ControlSession.h"
#include "headless/RoiCheck.h"
#include "headless/ScalarRun.h"
#include "headless/ScanRun.h"
#include "python/Bindings.h"
#include "setup/ProfileFile.h"
#include "setup/SettingsPaths.h"
#include "sim/SimulatorOptions.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <pybind11/functional.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>
#include <thread>
#include <variant>

namespace kavro::python {

namespace {

constexpr const char* busyText = "the apparatus is busy with another call (from another "
                                 "thread or a progress callback)";
// How often a measurement looks for Ctrl+C.
constexpr std::chrono::milliseconds signalCheckInterval{20};
// Wait for the tube current's first report before a scalar count, which records it.

// The window procedures of a Python session: a status refresh is where a scan's progress shows.
class PythonWindowProcs final : public HeadlessWindowProcs {
public:
    std::function<void(TRS&)> onStatus;
    void refreshStatus(TRS& trs) override {
        if (onStatus)
            onStatus(trs);
    }
    void showRemaining(TRS& trs) override { refreshStatus(trs); }
};

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A list item by its name (any letter case) or its index.
template <std::size_t N>
std::uint8_t itemIndex(const std::array<std::string_view, N>& names, const char* what,
                       const std::variant<int, std::string>& item) {
    if (const int* index = std::get_if<int>(&item)) {
        if (*index >= 0 && std::size_t(*index) < N)
            return std::uint8_t(*index);
    } else {
        for (std::size_t i = 0; i < N; ++i)
            if (lowered(names[i]) == lowered(std::get<std::string>(item)))
                return std::uint8_t(i);
    }
    std::string all;
    for (auto name : names)
        all += (all.empty() ? "" : ", ") + std::string(name);
    throw py::value_error(std::string(what) + ": expected one of " + all);
}

double inRange(const char* what, double value, double lo, double hi, const char* unit) {
    if (!std::isfinite(value) || value < lo || value > hi)
        throw py::value_error(std::string(what) + " must lie between " + toFileText(lo) + " and " +
                              toFileText(hi) + unit);
    return value;
}

class PythonApparatus {
public:
    PythonApparatus(std::optional<std::string> port, bool simulate,
                    std::optional<std::filesystem::path> settings, double timeoutSeconds,
                    const std::map<std::string, std::string>& simulatorValues = {}) {
        const auto link = linkChoiceFrom(simulate, port ? &*port : nullptr);
        if (!link)
            throw py::value_error("simulate and port exclude each other");
        options_.link = *link;
        where_ = simulate ? "simulated" : port ? "on " + *port : "on the converter found";
        try {
            applySimulatorOptions(options_.link, simulatorValues, "simulate=True");
        } catch (const std::invalid_argument& e) {
            throw py::value_error(e.what());
        }
        if (simulate) {
            simulator_ = std::make_shared<Apparatus>(options_.link.simulatorOptions);
            options_.link.apparatus = simulator_;
        }
        options_.settingsPath = settings ? *settings : defaultSettingsPath();
        if (const auto problem = ProfileFile(options_.settingsPath).readProblem(); !problem.empty())
            raise(ErrorKind::Error, options_.settingsPath.string() + ": " + problem);
        options_.safetyPath = safetyCopyPath();
        prepareSafetyCopyFolder(options_.safetyPath);
        options_.timeout =
            Millis(inRange("timeout", timeoutSeconds, 0.001, 1e9, " seconds") * 1000);
    }

    ~PythonApparatus() { close(); }

    PythonApparatus& enter() {
        if (session_)
            throw py::value_error("the apparatus is open already");
        Exclusive use(*this);
        begin();
        {
            py::gil_scoped_release nogil;
            session_ = std::make_unique<ControlSession>(options_, procs_, hooks());
        }
        try {
            ensureOnline();
        } catch (...) {
            py::gil_scoped_release nogil;
            close(); // __exit__ is not called when __enter__ raises
            throw;
        }
        return *this;
    }

    void exit() {
        if (!session_)
            return;
        Exclusive use(*this);
        py::gil_scoped_release nogil;
        close();
    }

    RecordPtr scan(std::optional<double> start, std::optional<double> end, double step,
                   double dwell, std::optional<std::vector<std::pair<double, double>>> regions,
                   py::object progress, std::optional<double> hv,
                   std::optional<std::string> comment) {
        if (comment)
            checkComment(*comment);
        ScanPlan plan;
        plan.step = angularStepFor(step);
        if (!plan.step)
            throw py::value_error("step must be 0.05, 0.1, 0.2 or 0.5 degrees");
        plan.dwellTenths = int(nint(inRange("dwell", dwell, 0.1, 300, " seconds") * 10));
        if (hv)
            plan.hvVolts = int(inRange("hv", *hv, 0, HighVoltage::maxVolts, " V"));
        std::vector<RoiText> texts;
        if (regions) {
            if (start || end)
                throw py::value_error("give start and end or regions, not both");
            // An empty list would read as no regions: the whole arm range.
            if (regions->empty())
                throw py::value_error("regions: give at least one (start, end) pair");
            for (const auto& [a, b] : *regions)
                texts.push_back({"region (" + toFileText(a) + ", " + toFileText(b) + ")", a, b});
        } else if (start && end) {
            texts.push_back(
                {"start " + toFileText(*start) + ", end " + toFileText(*end), *start, *end});
        } else {
            throw py::value_error("give start and end, or regions");
        }
        Exclusive use(*this);
        ensureOnline();
        std::string error;
        const ThreadView view = session_->view();
        const auto positions = checkRois(texts, view.armMin, view.armMax, error);
        if (!positions)
            throw py::value_error(error);

        begin();
        bool prepared = false;
        ScanOutcome outcome = ScanOutcome::Completed;
        {
            ProgressReport report(*this, callbackFor(progress), *positions, *plan.step);
            py::gil_scoped_release nogil;
            prepared = prepareScan(*session_, "scan", plan, *positions);
            if (prepared)
                outcome = runScan(*session_);
            else
                failure_ = session_->settingUpFailed("scan");
        }
        if (!prepared)
            raiseSettingUpFailure();
        lastScan_ = liveCopy();
        if (comment)
            lastScan_->setComment(*comment);
        if (outcome == ScanOutcome::LinkLost)
            linkLost("the link to the apparatus was lost during the scan; the readings taken "
                     "so far are in last_scan");
        if (outcome == ScanOutcome::ApparatusStopped)
            raise(ErrorKind::ApparatusStopped,
                  "the apparatus stopped the scan; the readings taken so far are in last_scan");
        rethrowPending();
        return lastScan_;
    }

    double scalar(double countTime, std::optional<double> hv,
                  std::optional<std::variant<int, std::string>> radiator,
                  std::optional<std::variant<int, std::string>> filter,
                  std::optional<double> thickness, std::optional<int> detector,
                  std::optional<int> current) {
        ScalarPlan plan;
        plan.countTime = int(nint(inRange("count_time", countTime, 0.1, 300, " s") * 100));
        if (hv)
            plan.hvVolts = int(inRange("hv", *hv, 0, HighVoltage::maxVolts, " V"));
        if (radiator)
            plan.radiator = itemIndex(radiatorNames, "radiator", *radiator);
        if (filter)
            plan.filter = itemIndex(filterNames, "filter", *filter);
        if (thickness)
            plan.thickness = inRange("thickness", *thickness, 0, 100, " mm");
        if (detector)
            plan.detectorPos =
                std::uint8_t(inRange("detector", *detector, firstDetectorPos, lastDetectorPos, "") -
                             firstDetectorPos);
        if (current && !simulator_)
            throw py::value_error("current: the tube current is set with the apparatus's own "
                                  "knob; only the simulator takes it from here");
        Exclusive use(*this);
        ensureOnline();
        begin();
        bool gotRow = false;
        double rate = 0;
        procs_.onResult = [&](TRS& t) {
            rate = t.scalarRate;
            gotRow = true;
        };
        std::optional<ScalarOutcome> outcome = ScalarOutcome::Row;
        {
            py::gil_scoped_release nogil;
            if (current)
                simulator_->setTubeCurrent(*current);
            if (!applyScalarSettings(*session_, "scalar", plan)) {
                failure_ = session_->settingUpFailed("scalar");
                outcome = std::nullopt;
            } else {
                waitForTubeCurrent(*session_, current);
                outcome = measureScalar(*session_, procs_, gotRow);
            }
        }
        procs_.onResult = nullptr;
        if (!outcome)
            raiseSettingUpFailure();
        if (outcome == ScalarOutcome::LinkLost)
            linkLost("the link to the apparatus was lost");
        rethrowPending();
        if (outcome == ScalarOutcome::Failed)
            raise(ErrorKind::ApparatusStopped, "the apparatus reported the count as failed");
        return rate;
    }

    void moveArm(double angle) {
        Exclusive use(*this);
        ensureOnline();
        const ThreadView view = session_->view();
        const auto target = std::isfinite(angle) ? std::llround(angle * 20) : -1;
        if (!std::isfinite(angle) || target < view.lowerLimitPosition ||
            target > view.upperLimitPosition)
            throw py::value_error("angle " + toFileText(angle) +
                                  ": out of range (the arm goes from " +
                                  formatFixed(view.lowerLimitPosition / 20.0, 2, '.') + " to " +
                                  formatFixed(view.upperLimitPosition / 20.0, 2, '.') + " deg)");
        begin();
        {
            py::gil_scoped_release nogil;
            session_->port().postMove(std::int32_t(target));
            waitForIdle(*session_);
        }
        if (!session_->view().connected)
            linkLost("the link to the apparatus was lost while the arm moved");
        rethrowPending();
    }

    bool hvOn() { return open().hvOn; }
    void switchHv(bool on) {
        switchTo([on](OperatorPort& port) { port.postHvSwitch(on); });
    }
    bool speakerOn() { return open().speakerOn; }
    void switchSpeaker(bool on) {
        switchTo([on](OperatorPort& port) { port.postSpeaker(on); });
    }
    double position() { return open().currentPosition() / 20.0; }
    int tubeCurrent() { return open().tubeCurrent; }
    std::optional<int> hvLimit() {
        const auto& image = open().settingsImage;
        return image.hvLimitOn ? std::optional<int>(HighVoltage{image.hvLimit}.volts())
                               : std::nullopt;
    }
    RecordPtr lastScan() const { return lastScan_; }
    std::string description() const { return (session_ ? "open, " : "closed, ") + where_; }

private:
    // Shows the scan's progress as (readings on the step so far, readings planned).
    class ProgressReport {
    public:
        ProgressReport(PythonApparatus& owner, py::object callback, const std::vector<Roi>& regions,
                       int step)
            : owner_(owner), callback_(std::move(callback)), regions_(regions), step_(step) {
            if (callback_.is_none())
                return;
            for (const Roi& r : regions_)
                for (std::int32_t p = r.start; p <= r.end; ++p)
                    total_ += p % step_ == 0;
            owner_.procs_.onStatus = [this](TRS& trs) { update(trs); };
        }
        ~ProgressReport() { owner_.procs_.onStatus = nullptr; }

    private:
        void update(TRS& trs) {
            std::int64_t done = 0;
            {
                auto guard = trs.liveRecord->lock();
                for (const Roi& r : regions_)
                    for (std::int32_t p = r.start; p <= r.end; ++p)
                        done += p % step_ == 0 && trs.liveRecord->isMeasured(p);
            }
            if (done == shown_)
                return;
            shown_ = done;
            py::gil_scoped_acquire gil;
            try {
                callback_(std::min(done, total_), total_);
            } catch (py::error_already_set& e) {
                owner_.stopWith(std::move(e));
            }
        }

        PythonApparatus& owner_;
        py::object callback_;
        std::vector<Roi> regions_;
        int step_;
        std::int64_t total_ = 0;
        std::int64_t shown_ = -1;
    };

    // True: a tqdm bar when tqdm is installed, else a line on stderr.
    static py::object callbackFor(py::object progress) {
        if (!progress.is(py::bool_(true)))
            return progress.is(py::bool_(false)) ? py::none() : progress;
        try {
            // tqdm.auto: a widget in a notebook, a text bar in a terminal.
            py::object tqdm = py::module_::import("tqdm.auto").attr("tqdm");
            auto bar = std::make_shared<py::object>();
            return py::cpp_function([tqdm, bar](std::int64_t done, std::int64_t total) {
                // Made at the scan's first report, with its total from the start.
                if (!*bar)
                    *bar = tqdm(py::arg("total") = total, py::arg("unit") = "reading");
                // Its clock starts at the first reading: connecting and moving the arm to
                // the start are no reading's time, and would make the first one look slow.
                if (done > 0 && (*bar).attr("n").cast<std::int64_t>() == 0)
                    (*bar).attr("reset")(py::arg("total") = total);
                (*bar).attr("n") = done;
                (*bar).attr("refresh")();
                if (done >= total)
                    (*bar).attr("close")();
            });
        } catch (py::error_already_set&) {
            return py::cpp_function([](std::int64_t done, std::int64_t total) {
                py::print("\rscan:", done, "of", total, "readings", py::arg("end") = "",
                          py::arg("file") = py::module_::import("sys").attr("stderr"),
                          py::arg("flush") = true);
            });
        }
    }

    SessionHooks hooks() {
        return {[this](std::string_view, const std::string& message) {
                    messages_ += (messages_.empty() ? "" : "\n") + message;
                },
                [this] { return interrupted(); }};
    }

    // Between passes, without the GIL: Python's signal handlers run here (Ctrl+C raises
    // KeyboardInterrupt), so a long scan stops as the stop button stops it. Not at every
    // pass: each look takes the GIL, which a busy Python thread may hold for milliseconds.
    bool interrupted() {
        if (pending_)
            return true;
        const auto now = std::chrono::steady_clock::now();
        if (now - lastSignalCheck_ < signalCheckInterval)
            return false;
        lastSignalCheck_ = now;
        py::gil_scoped_acquire gil;
        if (PyErr_CheckSignals() != 0)
            stopWith(py::error_already_set());
        return bool(pending_);
    }

    void stopWith(py::error_already_set error) { pending_ = std::move(error); }

    // Before each operation: nothing pending, no messages left over.
    void begin() {
        pending_.reset();
        messages_.clear();
    }

    void rethrowPending() {
        if (!pending_)
            return;
        py::error_already_set error = std::move(*pending_);
        pending_.reset();
        throw error;
    }

    TRS& open() {
        if (!session_)
            throw py::value_error("the apparatus is not open: use it in a with block");
        if (busy_ && busyThread_ != std::this_thread::get_id())
            raise(ErrorKind::Error, busyText);
        return session_->trs();
    }

    // One caller at a time: the thread's passes run on the caller's thread, and a second
    // caller (another Python thread, a progress callback) would run them at once. Readings
    // stay open to the callbacks, which run between passes on the same thread.
    class Exclusive {
    public:
        explicit Exclusive(PythonApparatus& owner) : owner_(owner) {
            if (owner_.busy_)
                raise(ErrorKind::Error, busyText);
            owner_.busy_ = true;
            owner_.busyThread_ = std::this_thread::get_id();
        }
        ~Exclusive() { owner_.busy_ = false; }
        Exclusive(const Exclusive&) = delete;
        Exclusive& operator=(const Exclusive&) = delete;

    private:
        PythonApparatus& owner_;
    };

    // Connects (again, after a lost link); raises when no apparatus answers.
    void ensureOnline() {
        open();
        if (const ThreadView view = session_->view(); view.connected && view.online)
            return;
        begin();
        std::optional<SessionFailure> failure;
        {
            py::gil_scoped_release nogil;
            failure = session_->connectOrReport("connect");
        }
        rethrowPending();
        if (failure)
            raise(ErrorKind::NoApparatus, messages_);
    }

    // After the settings before a measurement failed, as reported by the session.
    [[noreturn]] void raiseSettingUpFailure() {
        rethrowPending();
        if (failure_ == SessionFailure::LinkLost)
            raise(ErrorKind::LinkLost, messages_);
        throw py::value_error(messages_); // a refused value, such as HV above the limit
    }

    [[noreturn]] void linkLost(const std::string& what) {
        session_->reportLinkCause("");
        raise(ErrorKind::LinkLost, what + (messages_.empty() ? "" : "\n" + messages_));
    }

    void switchTo(const std::function<void(OperatorPort&)>& post) {
        Exclusive use(*this);
        ensureOnline();
        begin();
        bool done = false;
        {
            py::gil_scoped_release nogil;
            done = session_->postAndWait(post);
        }
        rethrowPending();
        if (!done)
            linkLost("the link to the apparatus was lost");
    }

    RecordPtr liveCopy() {
        TRS& trs = session_->trs();
        auto guard = trs.liveRecord->lock();
        return copyRecord(*trs.liveRecord);
    }

    void close() {
        if (!session_)
            return;
        procs_.onStatus = nullptr;
        procs_.onResult = nullptr;
        session_->end();
        session_.reset();
    }

    SessionOptions options_;
    std::string where_; // for the repr: "simulated", "on /dev/ttyUSB0"
    std::shared_ptr<Apparatus> simulator_;
    PythonWindowProcs procs_;
    std::unique_ptr<ControlSession> session_;
    std::string messages_;
    std::optional<py::error_already_set> pending_;
    bool busy_ = false; // changed with the GIL held
    std::thread::id busyThread_;
    std::chrono::steady_clock::time_point lastSignalCheck_{};
    std::optional<SessionFailure> failure_;
    RecordPtr lastScan_;
};

} // namespace

void bindApparatus(py::module_& m) {
    using Item = std::optional<std::variant<int, std::string>>;
    py::class_<PythonApparatus>(m, "Apparatus",
                                R"(The X-ray apparatus, driven by kavro's control thread.

Use it as a context manager; it connects on entry and, on leaving (also by an
exception), switches the HV off, stops a running run and closes the link:

    with kavro.Apparatus(simulate=True) as xray:
        scan = xray.scan(30, 34, step=0.1, dwell=0.5)
        rate = xray.scalar(2.0, radiator="Cu")

port names a serial tty (/dev/ttyUSB0, or the one kavro-sim prints); simulate uses the
simulator built in; with neither, the converter described "MQ417" is looked for.
With simulate=True the simulated unit takes kavro-sim's options as keywords: seed (the
counting noise, default 1), sim_anode ("Cu" or "Mo"), sim_crystal ("NaCl", "LiF",
"KBr", "Si", "HOPG"), sim_tube_kv (5 to 35, default 35), sim_zero (degrees of
2-theta the arm reads too high, default 0), sim_dead_time (the counter's, in
microseconds, non-paralysable, default 100; 0: ideal) and sim_drift (the tube
current's, percent per hour, default 0).
settings is the rtg.ini file (default: the user's, as kavro uses). timeout is the wait
for the apparatus's answer in seconds.

While a measurement runs the GIL is released; Ctrl+C stops it as the apparatus's stop
button does and raises KeyboardInterrupt, and a stopped scan's readings are kept in
last_scan. Errors: NoApparatusError, LinkLostError, ApparatusStoppedError, ValueError
for refused values.)")
        .def(py::init([](std::optional<std::string> port, bool simulate,
                         std::optional<std::filesystem::path> settings, double timeout,
                         const py::kwargs& simulator) {
                 std::map<std::string, std::string> values;
                 for (const auto& [key, value] : simulator) {
                     if (value.is_none())
                         continue;
                     const std::string name = py::str(key);
                     std::string option = name;
                     std::ranges::replace(option, '_', '-');
                     if (!findSimulatorOption(option))
                         throw py::type_error("Apparatus() got an unexpected keyword argument '" +
                                              name + "'");
                     values[name] = py::str(value);
                 }
                 return std::make_unique<PythonApparatus>(port, simulate, settings, timeout,
                                                          values);
             }),
             py::arg("port") = py::none(), py::arg("simulate") = false,
             py::arg("settings") = py::none(), py::arg("timeout") = 10.0)
        .def("__enter__", &PythonApparatus::enter, py::return_value_policy::reference,
             "Connects: waits for the apparatus's answer and its settings. Raises\n"
             "NoApparatusError when none answers within the timeout.")
        .def("open", &PythonApparatus::enter, py::return_value_policy::reference,
             "Connects, as entering a with block does; for notebooks, where a with block\n"
             "cannot span cells. Pair it with close().")
        .def("close", &PythonApparatus::exit,
             "Switches the HV off, stops a running run and closes the link, as leaving a\n"
             "with block does; nothing when not open.")
        .def(
            "__exit__",
            [](PythonApparatus& a, py::object, py::object, py::object) {
                a.exit();
                return false;
            },
            "Switches the HV off, stops a running run, writes the settings back and closes\n"
            "the link.")
        .def("scan", &PythonApparatus::scan, py::arg("start") = py::none(),
             py::arg("end") = py::none(), py::arg("step") = 0.1, py::arg("dwell") = 1.0,
             py::arg("regions") = py::none(), py::arg("progress") = py::none(),
             py::arg("hv") = py::none(), py::arg("comment") = py::none(),
             R"(Runs an angle scan and returns it as a Scan.

start, end: the arm angles (2-theta) in degrees, on the 0.05-degree grid; or regions:
up to five (start, end) pairs in ascending order. step: the angular resolution, 0.05,
0.1, 0.2 or 0.5 degrees. dwell: seconds per step, 0.1 to 300. hv: detector high
voltage in volts (the HV is switched on in any case). comment: the scan's comment.
progress: a callable receiving (readings so far, readings planned), or True for a
tqdm bar (a line on stderr without tqdm).)")
        .def("scalar", &PythonApparatus::scalar, py::arg("count_time"), py::arg("hv") = py::none(),
             py::arg("radiator") = Item(), py::arg("filter") = Item(),
             py::arg("thickness") = py::none(), py::arg("detector") = py::none(),
             py::arg("current") = py::none(),
             R"(Counts with the arm standing still and returns the rate in counts per second.

count_time: seconds, 0.1 to 300. hv: detector high voltage, volts. radiator, filter:
the element ("V", "Cr", "Mn", "Fe", "Co", "Ni", "Cu", "Zn"; "N/A" or "none") or its
list index. thickness: filter thickness, millimetres. detector: the detector position
13 to 30. current: tube current in microamperes, the simulator only (a real apparatus
has a knob). Settings given stay for the following measurements.)")
        .def("__repr__",
             [](const PythonApparatus& a) {
                 return std::string("<kavro.Apparatus ") + a.description() + ">";
             })
        .def("move_arm", &PythonApparatus::moveArm, py::arg("angle"),
             "Moves the arm to the angle (2-theta, degrees) and waits until it stands.")
        .def_property("hv", &PythonApparatus::hvOn, &PythonApparatus::switchHv,
                      "Whether the detector's high voltage is on; set it to switch.")
        .def_property("speaker", &PythonApparatus::speakerOn, &PythonApparatus::switchSpeaker,
                      "Whether the loudspeaker is on; set it to switch.")
        .def_property_readonly(
            "position", &PythonApparatus::position,
            "The arm angle the apparatus last reported, degrees (0 until its first run).")
        .def_property_readonly("tube_current", &PythonApparatus::tubeCurrent,
                               "The X-ray tube current last reported, microamperes.")
        .def_property_readonly("hv_limit", &PythonApparatus::hvLimit,
                               "The highest detector HV the apparatus takes, volts; None when "
                               "its limit is off.")
        .def_property_readonly("last_scan", &PythonApparatus::lastScan,
                               "The last scan's readings, also when it was stopped; None "
                               "before the first.");
}

} // namespace kavro::python
