#pragma once

#include "control/ScanState.h"

#include <optional>
#include <string>

namespace kavro {

// Which groups of controls the windows enable, from the connection, the live record's
// modified mark and whether the scan list shows the live record.
struct Enablement {
    bool recordSettings;   // main dwell, resolution and HV spin buttons, `st`
    bool scalarSettings;   // scalar `rrs`, `fs`, `dp`, `ft`; main `smode`
    bool operatorControls; // setup, arm buttons, HV, speaker, reset, rec, pause, stop
    bool closeDialogs;     // setup and move-arm dialogs close, waiting windows cancel
};

Enablement enablementFor(bool connected, bool liveModified, bool liveSelected);

// A speed button's state as the table sets it; an empty field stays as it is.
struct ButtonState {
    std::optional<int> tag;
    std::optional<bool> enabled;
    std::optional<bool> allUpAllowed;
    std::optional<bool> down;
};

enum class RemainingDisplay { Unchanged, Estimate, Emptied };

struct ControlStates {
    std::string scanStateText;
    RemainingDisplay remaining = RemainingDisplay::Unchanged;
    ButtonState rec, pause, stop;
    bool setupEnabled = false;
    bool ssleftEnabled = false, sleftEnabled = false, srightEnabled = false, ssrightEnabled = false;
    bool resetEnabled = false;
    std::optional<bool> sfrqEnabled;
    std::optional<bool> moveArmSpinsEnabled;
};

struct ScanStateInputs {
    ScanState scanState = ScanState::Idle;
    bool adjusting = false;
    bool coarseCalibrating = false;
    bool online = false;
    bool liveModified = false;
    std::string regionText;  // of region `scanRoi` (or the span), for states 1 and 2
    int regionStart = 0;     // position, for state 3
    bool ssleftHeld = false; // the continuous arm buttons' own tags, for state 5
    bool ssrightHeld = false;
    char decimalSeparator = '.';
};

// "Adjusting" takes precedence over "Coarse angle calibration", which takes precedence
// over the scan state.
ControlStates controlStatesFor(const ScanStateInputs& in);

} // namespace kavro
