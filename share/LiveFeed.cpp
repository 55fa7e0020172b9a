#include "share/LiveFeed.h"

#include "control/TRS.h"

namespace kavro {

LiveFeed::LiveFeed(ShareServer& server, std::string scanName) : server_(server) {
    base_.current.name = std::move(scanName);
}

void LiveFeed::update(TRS& trs, bool force) {
    const std::string state = trs.controlStates().scanStateText;
    const bool changed = trs.lastCountedPos != lastCounted_ || state != lastState_;
    const auto now = std::chrono::steady_clock::now();
    if (!force && (!changed || now - lastPublished_ < interval))
        return;
    lastCounted_ = trs.lastCountedPos;
    lastState_ = state;
    lastPublished_ = now;
    publish(trs);
}

void LiveFeed::saved(TRS& trs, const std::string& name) {
    {
        auto guard = trs.liveRecord->lock();
        base_.saved.push_back({name, copyForSharing(*trs.liveRecord)});
    }
    base_.currentSaved = true;
    base_.peaks = peaksForSharing(*base_.saved.back().record, base_.crystalSpacingPm);
    publish(trs);
}

void LiveFeed::scalarTable(TRS& trs, const ScalarTable& table, bool measuring) {
    measuring_ = measuring;
    base_.mode = ShareSnapshot::Mode::scalar;
    base_.scalar = table;
    base_.scalarVariable = varyingVariable(table);
    publish(trs);
}

void LiveFeed::publish(TRS& trs) {
    auto snapshot = std::make_shared<ShareSnapshot>(base_);
    snapshot->state = trs.controlStates().scanStateText;
    const ScanState state = trs.scanState;
    snapshot->running = base_.mode == ShareSnapshot::Mode::scalar
                            ? measuring_
                            : state != ScanState::Idle && state != ScanState::MovingArm;
    snapshot->decimalSeparator = trs.decimalSeparator;
    if (base_.mode == ShareSnapshot::Mode::scan) {
        auto guard = trs.liveRecord->lock();
        snapshot->current.record = copyForSharing(*trs.liveRecord);
    }
    snapshot->phase = phaseOf(*snapshot);
    server_.publish(std::move(snapshot));
}

} // namespace kavro
