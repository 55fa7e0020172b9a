#include "cli/TerminalWindowProcs.h"

#include "control/TRS.h"

#include <algorithm>
#include <unistd.h>

namespace kavro::cli {

namespace {
constexpr int barWidth = 30;

std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}
} // namespace

TerminalWindowProcs::TerminalWindowProcs(std::FILE* out, std::FILE* notices)
    : out_(out), notices_(notices), terminal_(isatty(fileno(out)) != 0) {}

void TerminalWindowProcs::showScanProgress(std::int64_t totalMillis) {
    progress_ = true;
    totalMillis_ = std::max<std::int64_t>(totalMillis, 1);
}

void TerminalWindowProcs::finishLine() {
    if (lineOpen_)
        std::fputc('\n', out_);
    lineOpen_ = false;
    std::fflush(out_);
}

void TerminalWindowProcs::notice(const std::string& text) {
    finishLine();
    std::fprintf(notices_, "%s\n", text.c_str());
}

void TerminalWindowProcs::refreshStatus(TRS& trs) {
    if (onRefresh)
        onRefresh(trs);
    const ScanState state = trs.scanState;
    if (!progress_ || state == ScanState::Idle || state == ScanState::MovingArm)
        return;
    const std::string readout =
        trimmed(trs.armText) + "  " + trimmed(trs.intensityText) + "  " + trs.remainingText;
    if (terminal_) {
        // While the arm approaches a region the estimate covers only what lies ahead of
        // it, so the bar moves only while counting.
        if (state != ScanState::Repositioning)
            fraction_ =
                std::clamp(1.0 - double(trs.estimateMillis()) / double(totalMillis_), 0.0, 1.0);
        const int done = int(fraction_ * barWidth + 0.5);
        std::fprintf(out_, "\r\033[K[%s%s] %s  %s", std::string(done, '#').c_str(),
                     std::string(barWidth - done, '.').c_str(), lastState_.c_str(),
                     readout.c_str());
        std::fflush(out_);
        lineOpen_ = true;
    } else if (trs.lastCountedPos != lastCounted_ && counting(state)) {
        lastCounted_ = trs.lastCountedPos;
        std::fprintf(out_, "%s\n", readout.c_str());
        std::fflush(out_); // a pipe is block-buffered: the reader would see kilobytes late
    }
}

void TerminalWindowProcs::refreshScanState(TRS& trs) {
    if (onRefresh)
        onRefresh(trs);
    // The windows' hint to press Reset means nothing here: the readings are saved at the end.
    const std::string text =
        trs.scanState == ScanState::Idle ? "Idle" : trs.controlStates().scanStateText;
    if (!progress_ || text == lastState_)
        return;
    lastState_ = text;
    finishLine();
    std::fprintf(out_, "%s\n", text.c_str());
    std::fflush(out_);
}

void TerminalWindowProcs::showInitializing(TRS&) {
    // Every attempt to connect initialises; an apparatus that does not answer would
    // repeat the line until the timeout.
    if (initializingShown_)
        return;
    initializingShown_ = true;
    notice("Initializing ...");
}

void TerminalWindowProcs::showCorrecting(TRS&) {
    notice("Correcting EEPROM data ...");
}

} // namespace kavro::cli
