#pragma once

#include "control/TRS.h"
#include "control/WindowProcs.h"
#include "gui/WindowThreadCalls.h"

#include <functional>

namespace kavro {

// The control thread's side of the windows: every procedure runs on the window thread, in
// the windows' own implementation, while the control thread waits.
class WindowThreadProcs final : public WindowProcs {
public:
    WindowThreadProcs(WindowThreadCalls& calls, WindowProcs& windows)
        : calls_(calls), windows_(windows) {}

    void refreshStatus(TRS& trs) override { run(&WindowProcs::refreshStatus, trs); }
    void refreshEnablement(TRS& trs) override { run(&WindowProcs::refreshEnablement, trs); }
    void refreshScanState(TRS& trs) override { run(&WindowProcs::refreshScanState, trs); }
    void rebuildLiveRecord(TRS& trs) override { run(&WindowProcs::rebuildLiveRecord, trs); }
    void showLiveEntry(TRS& trs) override { run(&WindowProcs::showLiveEntry, trs); }
    void showStoredSettings(TRS& trs) override { run(&WindowProcs::showStoredSettings, trs); }
    void showSettingChange(TRS& trs) override { run(&WindowProcs::showSettingChange, trs); }
    void appendResultRow(TRS& trs) override { run(&WindowProcs::appendResultRow, trs); }
    void abortScalarWait(TRS& trs) override { run(&WindowProcs::abortScalarWait, trs); }
    void showRemaining(TRS& trs) override { run(&WindowProcs::showRemaining, trs); }
    void showIdleEstimate(TRS& trs) override { run(&WindowProcs::showIdleEstimate, trs); }
    void showHvSetting(TRS& trs) override { run(&WindowProcs::showHvSetting, trs); }
    void redisplayLiveRecord(TRS& trs) override { run(&WindowProcs::redisplayLiveRecord, trs); }
    void showInitializing(TRS& trs) override { run(&WindowProcs::showInitializing, trs); }
    void showCorrecting(TRS& trs) override { run(&WindowProcs::showCorrecting, trs); }
    void releaseMoveButton(TRS& trs) override { run(&WindowProcs::releaseMoveButton, trs); }
    void lockRecordSettings(TRS& trs) override { run(&WindowProcs::lockRecordSettings, trs); }
    void mergeRequests(TRS& trs) override { run(&WindowProcs::mergeRequests, trs); }

private:
    // The view is published first, so a window reading it after a procedure (an operator's
    // click just after) sees at least the state the procedure showed.
    void run(void (WindowProcs::*procedure)(TRS&), TRS& trs) {
        trs.publishView();
        calls_.runAndWait([&] { (windows_.*procedure)(trs); });
    }

    WindowThreadCalls& calls_;
    WindowProcs& windows_;
};

} // namespace kavro
