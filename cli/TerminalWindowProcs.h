#pragma once

#include "control/WindowProcs.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace kavro::cli {

// The window procedures for a terminal: state changes and the scan's progress on stdout
// (a bar on a terminal, plain lines otherwise), the apparatus's set-up notices on stderr.
class TerminalWindowProcs final : public WindowProcs {
public:
    explicit TerminalWindowProcs(std::FILE* out = stdout, std::FILE* notices = stderr);

    // Show the scan's progress, against the estimate at its start.
    void showScanProgress(std::int64_t totalMillis);
    // Ends a progress bar's line before other output.
    void finishLine();
    // Called with the thread when a scalar result arrives.
    std::function<void(TRS&)> onResult;
    bool scalarAborted = false;

    void refreshStatus(TRS& trs) override;
    // A lost link ends the command, which says so once; the attempts to connect stay quiet.
    void refreshEnablement(TRS&) override {}
    void refreshScanState(TRS& trs) override;
    void rebuildLiveRecord(TRS& trs) override;
    void showLiveEntry(TRS&) override {}
    void showStoredSettings(TRS&) override {}
    void showSettingChange(TRS&) override {}
    void appendResultRow(TRS& trs) override;
    void abortScalarWait(TRS&) override { scalarAborted = true; }
    void showRemaining(TRS& trs) override { refreshStatus(trs); }
    void showIdleEstimate(TRS&) override {}
    void showHvSetting(TRS&) override {}
    void redisplayLiveRecord(TRS&) override {}
    void showInitializing(TRS& trs) override;
    void showCorrecting(TRS& trs) override;
    void releaseMoveButton(TRS&) override {}
    void lockRecordSettings(TRS&) override {}
    void mergeRequests(TRS& trs) override;

private:
    void notice(const std::string& text);

    std::FILE* out_;
    std::FILE* notices_;
    bool terminal_;
    bool progress_ = false;
    std::int64_t totalMillis_ = 1;
    double fraction_ = 0;
    bool lineOpen_ = false;
    bool initializingShown_ = false;
    std::string lastState_;
    std::int32_t lastCounted_ = -1;
};

} // namespace kavro::cli
