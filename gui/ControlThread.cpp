#include "gui/ControlThread.h"

#include "core/NumberText.h"
#include "gui/widgets/NumberField.h"

namespace kavro {

ControlThread::ControlThread(const LinkChoice& link, const std::filesystem::path& settingsPath,
                             const std::filesystem::path& safetyPath, WindowProcs& windows)
    : procs_(calls_, windows), unit_(std::make_unique<D2XXUnit>(makeLinkBackend(link, clock_))),
      trs_(std::make_unique<TRS>(clock_, *unit_, settingsPath.string(), safetyPath.string(),
                                 procs_)),
      port_(*trs_) {
    trs_->decimalSeparator = shownDecimalSeparator();
}

ControlThread::~ControlThread() {
    terminateAndWait();
}

void ControlThread::start() {
    trs_->start();
    started_ = true;
}

void ControlThread::terminateAndWait() {
    if (!started_)
        return;
    started_ = false;
    trs_->terminate();
    calls_.serveWhile([this] { trs_->join(); });
}

} // namespace kavro
