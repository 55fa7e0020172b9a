#pragma once

#include "headless/HeadlessWindowProcs.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace kavro::cli {

// The window procedures for a terminal: state changes and the scan's progress on stdout
// (a bar on a terminal, plain lines otherwise), the apparatus's set-up notices on stderr.
class TerminalWindowProcs final : public HeadlessWindowProcs {
public:
    explicit TerminalWindowProcs(std::FILE* out = stdout, std::FILE* notices = stderr);

    // Show the scan's progress, against the estimate at its start.
    void showScanProgress(std::int64_t totalMillis);
    // Ends a progress bar's line before other output.
    void finishLine();

    // Called first at every status refresh and state change (the shared page's feed).
    std::function<void(TRS&)> onRefresh;

    void refreshStatus(TRS& trs) override;
    void refreshScanState(TRS& trs) override;
    void showRemaining(TRS& trs) override { refreshStatus(trs); }
    void showInitializing(TRS& trs) override;
    void showCorrecting(TRS& trs) override;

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
