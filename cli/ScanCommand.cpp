// kavro-cli scan: an angle scan through the control thread, as the main window runs one.
#include "cli/Command.h"
#include "cli/CommandArgs.h"
#include "cli/DeviceOptions.h"
#include "cli/HeadlessSession.h"
#include "cli/Interrupt.h"
#include "cli/RoiOption.h"
#include "cli/SettingOptions.h"
#include "cli/ShareOption.h"
#include "cli/TerminalWindowProcs.h"
#include "control/Codes.h"
#include "core/HighVoltage.h"
#include "core/NumberText.h"
#include "core/Rounding.h"
#include "headless/RecordRescue.h"
#include "headless/ScanRun.h"
#include "scan/SafetyCopy.h"
#include "scan/ScanExport.h"
#include "scan/ScanFile.h"
#include "setup/SettingsPaths.h"

#include <cmath>
#include <filesystem>

namespace kavro::cli {

namespace {

constexpr std::string_view name = "scan";
// The whole arm range the apparatus can have (180 degrees).
constexpr std::int32_t widestArm = 3600;

struct ScanSettings : ScanPlan {
    std::vector<RoiText> rois;
    std::optional<std::string> comment;
    std::string out, txt, xlsx;
};

// The settings as the main window's controls would post them; nullopt after reporting.
std::optional<ScanSettings> scanSettingsFrom(const CommandArgs& args, std::vector<RoiText> rois) {
    ScanSettings s;
    s.rois = std::move(rois);
    std::string error;
    if (!checkRois(s.rois, 0, widestArm, error)) {
        reportError(name, error);
        return std::nullopt;
    }
    s.out = args.values.at("--out");
    if (args.values.contains("--res")) {
        const auto degrees = numberOption(name, args, "--res");
        if (!degrees)
            return std::nullopt;
        s.step = angularStepFor(*degrees);
        if (!s.step) {
            reportError(name, "--res must be 0.05, 0.1, 0.2 or 0.5");
            return std::nullopt;
        }
    }
    if (args.values.contains("--dwell")) {
        const auto seconds = numberOption(name, args, "--dwell");
        if (!seconds)
            return std::nullopt;
        if (*seconds < 0.1 || *seconds > 300) {
            reportError(name, "--dwell must lie between 0.1 and 300 seconds");
            return std::nullopt;
        }
        s.dwellTenths = int(nint(*seconds * 10));
    }
    if (args.values.contains("--hv")) {
        const auto volts = numberOption(name, args, "--hv");
        if (!volts)
            return std::nullopt;
        if (*volts < 0 || *volts > HighVoltage::maxVolts) {
            reportError(name, "--hv must lie between 0 and 1020 V");
            return std::nullopt;
        }
        s.hvVolts = int(*volts);
    }
    const auto filter = filterSettingsFrom(name, args);
    if (!filter)
        return std::nullopt;
    static_cast<FilterPlan&>(s) = *filter;
    if (args.values.contains("--comment"))
        s.comment = args.values.at("--comment");
    if (args.values.contains("--txt"))
        s.txt = args.values.at("--txt");
    if (args.values.contains("--xlsx"))
        s.xlsx = args.values.at("--xlsx");
    for (const char* option : {"--out", "--txt", "--xlsx"})
        if (args.values.contains(option) && !outputWritable(name, option, args.values.at(option)))
            return std::nullopt;
    return s;
}

// Saves the live record and its exports; false after reporting a failure (whose message
// names the file).
bool saveScan(TRS& trs, const ScanSettings& s, ReservedFile& room) {
    auto guard = trs.liveRecord->lock();
    trecdata& live = *trs.liveRecord;
    if (s.comment)
        live.setComment(*s.comment);
    bool ok = true;
    noteScanFileBeingSaved(safetyCopyPath(), s.out);
    if (const auto outcome = saveScanOrKeep(live, s.out, room); !outcome) {
        reportError(name, outcome.error);
        ok = false;
    } else {
        // The readings are in their file: the safety copy written as the scan ended holds
        // nothing the next start should offer back.
        removeSafetyCopy(safetyCopyPath());
    }
    if (!s.txt.empty()) {
        if (const auto outcome = exportToText(live, s.txt, trs.decimalSeparator); !outcome) {
            reportError(name, outcome.error);
            ok = false;
        }
    }
    if (!s.xlsx.empty()) {
        if (const auto outcome = exportToExcel(live, s.xlsx); !outcome) {
            reportError(name, outcome.error);
            ok = false;
        }
    }
    return ok;
}

// "; the readings taken so far are in s.rtg", or why there are none to look for.
std::string whereReadingsAre(TRS& trs, const ScanSettings& s, bool saved) {
    if (!saved)
        return "";
    auto guard = trs.liveRecord->lock();
    const trecdata& live = *trs.liveRecord;
    for (std::int32_t i = 0; i < sampleCount; ++i)
        if (live.isMeasured(live.positionOf(i)))
            return "; the readings taken so far are in " + s.out;
    return " before the first reading";
}

int measure(const DeviceOptions& device, const ScanSettings& settings, LiveFeed* feed);

int scanCommand(const std::vector<std::string>& words) {
    auto args = words;
    auto rois = takeRoiOptions(args);
    if (!rois)
        return exitFailure;
    OptionSpec spec;
    spec.valueOptions = {"--res", "--dwell", "--hv",   "--comment",
                         "--out", "--txt",   "--xlsx", shareOption};
    spec.required = {"--out"};
    addFilterOptions(spec);
    addDeviceOptions(spec);
    const auto parsed = parseCommandArgs(name, args, spec, 0, 0);
    if (!parsed)
        return exitUsage;
    const auto settings = scanSettingsFrom(*parsed, *rois);
    if (!settings)
        return exitFailure;
    const auto device = deviceOptionsFrom(name, *parsed);
    if (!device)
        return exitFailure;

    const std::string scanName = std::filesystem::path(settings->out).stem().string();
    const auto sharing = startSharing(name, *parsed, scanName);
    if (!sharing)
        return exitFailure;
    if (sharing->feed && settings->comment)
        sharing->feed->comment(*settings->comment);
    const int status = measure(*device, *settings, sharing->feed.get());
    keepSharing(*sharing);
    return status;
}

// Connects, scans and saves; the exit status.
int measure(const DeviceOptions& device, const ScanSettings& settings, LiveFeed* feed) {
    HeadlessSession session(device);
    TerminalWindowProcs& procs = session.procs();
    TRS& trs = session.trs();
    if (feed)
        procs.onRefresh = [feed](TRS& t) { feed->update(t); };
    if (const auto failed = session.connectOrReport(name))
        return *failed;
    std::string error;
    const ThreadView view = session.view();
    const auto regions = checkRois(settings.rois, view.armMin, view.armMax, error);
    if (!regions) {
        reportError(name, error);
        return exitFailure;
    }
    if (!prepareScan(session, name, settings, *regions))
        return session.settingUpFailed(name);
    // The file's room is taken before the arm moves: a scan is never measured for nothing.
    ReservedFile room = [&] {
        auto guard = trs.liveRecord->lock();
        return reserveScanFile(*trs.liveRecord, settings.out,
                               settings.comment ? settings.comment->size() : 0);
    }();
    if (!room.outcome()) {
        reportError(name, room.outcome().error + "; the scan was not started");
        session.end();
        return exitFailure;
    }
    procs.showScanProgress(trs.estimateMillis());
    const ScanOutcome outcome = runScan(session);
    procs.finishLine();
    const bool saved = saveScan(trs, settings, room);
    if (feed) {
        feed->update(trs, true);
        if (saved)
            feed->saved(trs, std::filesystem::path(settings.out).stem().string());
    }
    session.end();
    if (outcome == ScanOutcome::LinkLost) {
        reportError(name, "the link to the apparatus was lost during the scan" +
                              whereReadingsAre(trs, settings, saved));
        session.reportLinkCause(name);
        return exitLinkLost;
    }
    if (outcome == ScanOutcome::ApparatusStopped) {
        reportError(name,
                    "the apparatus stopped the scan" + whereReadingsAre(trs, settings, saved));
        return saved ? exitApparatusEnded : exitFailure;
    }
    if (outcome == ScanOutcome::Interrupted)
        std::fprintf(stderr, "scan stopped%s\n", whereReadingsAre(trs, settings, saved).c_str());
    return saved ? exitDone : exitFailure;
}

const CommandRegistration registration{
    {name,
     "[APPARATUS] [--roi START:END]... [--res 0.05|0.1|0.2|0.5] [--dwell S] [--hv V] "
     "[--filter EL] [--thickness MM] [--comment TEXT] --out FILE.rtg [--txt FILE] [--xlsx FILE] "
     "[--share [ADDR:]PORT]",
     "run an angle scan and save it; Ctrl+C stops it and saves what was measured",
     "--roi START:END     a region in degrees, up to five (default: whole arm)\n"
     "--res D             angular resolution in degrees\n"
     "--dwell S           dwell time per step, 0.1 to 300 seconds\n"
     "--hv V              detector high voltage, 0 to 1020 V\n"
     "--filter EL         the filter: none, V, Cr, Mn, Fe, Co, Ni, Cu or Zn\n"
     "--thickness MM      its thickness, 0 to 100 mm\n"
     "--comment TEXT      the scan's comment\n"
     "--out FILE.rtg      the scan file\n"
     "--txt, --xlsx FILE  also export the scan as text or as a workbook\n" KAVRO_SHARE_HELP,
     scanCommand}};

} // namespace

} // namespace kavro::cli
