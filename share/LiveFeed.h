#pragma once

#include "share/ShareServer.h"

#include <chrono>
#include <string>

namespace kavro {

class TRS;

// Hands the server what a front end without windows has: the live record as it grows, the
// scans it saved, the scalar table. Copies at most every `interval`, so the control
// thread's pass stays as short as without sharing.
class LiveFeed {
public:
    LiveFeed(ShareServer& server, std::string scanName);

    // From the thread's status refresh: publishes when a reading or the state changed and
    // the last publication is `interval` old, or at once when forced.
    void update(TRS& trs, bool force = false);
    // The scan just saved under this name joins the downloads; the evaluation's peaks
    // are found once the scan has ended.
    void saved(TRS& trs, const std::string& name);
    // The comment the scan will be saved with, for the page while it runs.
    void comment(std::string text) { base_.comment = std::move(text); }
    // Scalar mode: the table as the scalar window shows it, and whether more rows come.
    void scalarTable(TRS& trs, const ScalarTable& table, bool measuring);

    static constexpr std::chrono::milliseconds interval{100};

private:
    void publish(TRS& trs);

    ShareServer& server_;
    ShareSnapshot base_;
    bool measuring_ = false; // scalar rows are coming in
    std::int32_t lastCounted_ = -2;
    std::string lastState_;
    std::chrono::steady_clock::time_point lastPublished_{};
};

} // namespace kavro
