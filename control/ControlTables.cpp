#include "control/ControlTables.h"

#include "core/NumberText.h"

#include <array>

namespace kavro {

Enablement enablementFor(bool connected, bool liveModified, bool liveSelected) {
    return {connected && !liveModified && liveSelected, connected && !liveModified, connected,
            !connected};
}

namespace {

// A cell of the state table: unchanged, no, yes, or the value of `online`.
enum Cell : char { U, N, Y, O };

enum class Arms { AllNo, AllOnline, HeldOnly };

struct Row {
    const char* text; // nullptr: built from the region
    RemainingDisplay remaining;
    int recTag; // -1: unchanged
    Cell recE, recA, recD;
    Cell pauseE, pauseD;
    Cell stopE, stopD;
    bool setup;
    Arms arms;
    bool reset;
    Cell sfrq, moveSpins;
};

using R = RemainingDisplay;
constexpr Row adjustingRow{"Adjusting", R::Unchanged, -1,          N,     N, Y, N, N, Y,
                           N,           false,        Arms::AllNo, false, U, U};
constexpr Row calibratingRow{"Coarse angle calibration",
                             R::Emptied,
                             -1,
                             N,
                             N,
                             Y,
                             N,
                             N,
                             Y,
                             N,
                             false,
                             Arms::AllNo,
                             false,
                             U,
                             U};
// Indexed by the scan state's number.
constexpr std::array<Row, 7> stateRows{{
    {nullptr, R::Estimate, 0, O, Y, N, N, N, N, N, true, Arms::AllOnline, true, Y, Y},
    {nullptr, R::Unchanged, 1, Y, N, Y, Y, N, Y, N, false, Arms::AllNo, false, U, U},
    {nullptr, R::Unchanged, 1, O, Y, N, Y, Y, Y, N, false, Arms::AllNo, false, U, U},
    {nullptr, R::Unchanged, 1, O, N, Y, N, N, Y, N, false, Arms::AllNo, false, U, U},
    {"Unconditional scannig", R::Estimate, 1, O, N, Y, O, N, Y, N, false, Arms::AllNo, false, U, U},
    {"Moving arm", R::Emptied, 1, N, U, N, N, N, N, N, false, Arms::HeldOnly, false, U, N},
    {"Pause unconditional scan", R::Estimate, 0, N, N, N, O, Y, Y, N, false, Arms::AllNo, false, U,
     U},
}};

std::optional<bool> resolve(Cell c, bool online) {
    switch (c) {
    case N:
        return false;
    case Y:
        return true;
    case O:
        return online;
    default:
        return std::nullopt;
    }
}

std::string stateText(const ScanStateInputs& in) {
    switch (in.scanState) {
    case ScanState::Idle:
        return in.liveModified ? "Idle (press reset to enable changes)" : "Idle";
    case ScanState::Scanning:
        return "Scanning " + in.regionText;
    case ScanState::Paused:
        return "Scan paused " + in.regionText;
    case ScanState::Repositioning:
        return formatNumbers("Repositioning to %.2f deg", in.decimalSeparator,
                             {in.regionStart / 20.0});
    default:
        return {};
    }
}

} // namespace

ControlStates controlStatesFor(const ScanStateInputs& in) {
    const auto index = std::size_t(in.scanState);
    const bool known = index < stateRows.size();
    const Row& row = in.adjusting           ? adjustingRow
                     : in.coarseCalibrating ? calibratingRow
                     : known                ? stateRows[index]
                                            : stateRows[0];
    ControlStates s;
    s.scanStateText = row.text ? row.text : stateText(in);
    s.remaining = row.remaining;
    if (row.recTag >= 0)
        s.rec.tag = row.recTag;
    s.rec.enabled = resolve(row.recE, in.online);
    s.rec.allUpAllowed = resolve(row.recA, in.online);
    s.rec.down = resolve(row.recD, in.online);
    s.pause.enabled = resolve(row.pauseE, in.online);
    s.pause.down = resolve(row.pauseD, in.online);
    s.stop.enabled = resolve(row.stopE, in.online);
    s.stop.down = resolve(row.stopD, in.online);
    s.setupEnabled = row.setup;
    const bool all = row.arms == Arms::AllOnline && in.online;
    s.sleftEnabled = s.srightEnabled = all;
    s.ssleftEnabled = all || (row.arms == Arms::HeldOnly && in.ssleftHeld);
    s.ssrightEnabled = all || (row.arms == Arms::HeldOnly && in.ssrightHeld);
    s.resetEnabled = row.reset;
    s.sfrqEnabled = resolve(row.sfrq, in.online);
    s.moveArmSpinsEnabled = resolve(row.moveSpins, in.online);
    return s;
}

} // namespace kavro
