#pragma once

#include "control/TRS.h"
#include "control/WindowProcs.h"

namespace kavro {

// Window procedures that show nothing, for running the thread with no windows and no
// terminal (benchmarks, fuzzing, tests of one window): only the two duties every
// implementation has are kept.
class QuietWindowProcs : public WindowProcs {
public:
    void refreshStatus(TRS&) override {}
    void refreshEnablement(TRS&) override {}
    void refreshScanState(TRS&) override {}
    void rebuildLiveRecord(TRS& trs) override { trs.rebuildLiveRecord(); }
    void showLiveEntry(TRS&) override {}
    void showStoredSettings(TRS&) override {}
    void showSettingChange(TRS&) override {}
    void appendResultRow(TRS&) override {}
    void abortScalarWait(TRS&) override {}
    void showRemaining(TRS&) override {}
    void showIdleEstimate(TRS&) override {}
    void showHvSetting(TRS&) override {}
    void redisplayLiveRecord(TRS&) override {}
    void showInitializing(TRS&) override {}
    void showCorrecting(TRS&) override {}
    void releaseMoveButton(TRS&) override {}
    void lockRecordSettings(TRS&) override {}
    void mergeRequests(TRS& trs) override { trs.mergeWindowRequests(); }
};

} // namespace kavro
