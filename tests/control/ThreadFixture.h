#pragma once

#include "control/TRS.h"
#include "control/WindowProcs.h"
#include "core/Clock.h"
#include "device/SimBackend.h"
#include "link/D2XXUnit.h"
#include "sim/Apparatus.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace kavro::test {

// Records every window procedure the thread runs, and the scan-state texts it shows.
class RecordingProcs final : public WindowProcs {
public:
    std::vector<std::string> calls;
    std::vector<std::string> stateTexts;
    int count(const std::string& name) const {
        return int(std::count(calls.begin(), calls.end(), name));
    }

    void refreshStatus(TRS&) override { calls.push_back("refreshStatus"); }
    void refreshEnablement(TRS&) override { calls.push_back("refreshEnablement"); }
    void refreshScanState(TRS& trs) override {
        calls.push_back("refreshScanState");
        const auto text = trs.controlStates().scanStateText;
        if (stateTexts.empty() || stateTexts.back() != text)
            stateTexts.push_back(text);
    }
    void rebuildLiveRecord(TRS& trs) override {
        calls.push_back("rebuildLiveRecord");
        trs.rebuildLiveRecord();
    }
    void showLiveEntry(TRS&) override { calls.push_back("showLiveEntry"); }
    void showStoredSettings(TRS&) override { calls.push_back("showStoredSettings"); }
    void showSettingChange(TRS&) override { calls.push_back("showSettingChange"); }
    void appendResultRow(TRS& trs) override {
        calls.push_back("appendResultRow");
        results.push_back(trs.scalarRate);
    }
    void abortScalarWait(TRS&) override { calls.push_back("abortScalarWait"); }
    void showRemaining(TRS&) override { calls.push_back("showRemaining"); }
    void showIdleEstimate(TRS&) override {}
    void showHvSetting(TRS&) override { calls.push_back("showHvSetting"); }
    void redisplayLiveRecord(TRS&) override { calls.push_back("redisplayLiveRecord"); }
    void showInitializing(TRS&) override { calls.push_back("showInitializing"); }
    void showCorrecting(TRS&) override { calls.push_back("showCorrecting"); }
    void releaseMoveButton(TRS&) override { calls.push_back("releaseMoveButton"); }
    void lockRecordSettings(TRS&) override { calls.push_back("lockRecordSettings"); }
    void mergeRequests(TRS& trs) override { trs.mergeWindowRequests(); }

    std::vector<double> results;
};

using Bytes = std::vector<std::uint8_t>;

// The simulator's converter with a switch that silences the line without closing it: no
// byte arrives, every wait runs its whole time.
class MutableBackend final : public LinkBackend {
public:
    MutableBackend(Clock& clock, std::shared_ptr<Apparatus> apparatus)
        : clock_(clock), sim_(clock, std::move(apparatus)) {}
    SimBackend& sim() { return sim_; }
    bool muted = false;

    LinkStatus listDevices(std::vector<LinkDevice>& out) override { return sim_.listDevices(out); }
    LinkStatus openByDescription(const std::string& d) override {
        return sim_.openByDescription(d);
    }
    LinkStatus close() override { return sim_.close(); }
    bool isOpen() const override { return sim_.isOpen(); }
    LinkStatus reset() override { return sim_.reset(); }
    LinkStatus setBaudRate(std::uint32_t baud) override { return sim_.setBaudRate(baud); }
    LinkStatus setDataCharacteristics(std::uint8_t w, std::uint8_t s, std::uint8_t p) override {
        return sim_.setDataCharacteristics(w, s, p);
    }
    LinkStatus setFlowControl(std::uint16_t f, std::uint8_t on, std::uint8_t off) override {
        return sim_.setFlowControl(f, on, off);
    }
    LinkStatus setTimeouts(std::uint32_t r, std::uint32_t w) override {
        readTimeout_ = r;
        return sim_.setTimeouts(r, w);
    }
    LinkStatus read(std::uint8_t* buffer, std::uint32_t count, std::uint32_t& received) override {
        if (!muted)
            return sim_.read(buffer, count, received);
        clock_.sleepFor(readTimeout_);
        received = 0;
        return FT_OK;
    }
    LinkStatus write(const std::uint8_t* buffer, std::uint32_t count,
                     std::uint32_t& written) override {
        return sim_.write(buffer, count, written);
    }
    LinkStatus queueStatus(std::uint32_t& waiting) override {
        if (!muted)
            return sim_.queueStatus(waiting);
        waiting = 0;
        return FT_OK;
    }
    LinkStatus purge(std::uint32_t mask) override { return sim_.purge(mask); }
    void benchChosen(const BenchSettings& bench) override { sim_.benchChosen(bench); }
    bool waitForData(Millis ms) override {
        if (!muted)
            return sim_.waitForData(ms);
        clock_.sleepFor(ms);
        return false;
    }

private:
    Clock& clock_;
    SimBackend sim_;
    std::uint32_t readTimeout_ = 0;
};

// The thread against the in-process simulator on a virtual clock, driven pass by pass.
class ThreadTest : public ::testing::Test {
protected:
    explicit ThreadTest(ApparatusOptions options = {})
        : dir(makeDir()), apparatus(std::make_shared<Apparatus>(options)) {
        auto backend = std::make_unique<MutableBackend>(clock, apparatus);
        line = backend.get();
        sim = &backend->sim();
        unit = std::make_unique<D2XXUnit>(std::move(backend));
        trs = std::make_unique<TRS>(clock, *unit, settingsPath(), safetyPath(), procs);
        trs->beginRun();
    }
    ~ThreadTest() override {
        trs.reset();
        std::filesystem::remove_all(dir);
    }

    static std::filesystem::path makeDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        auto d = std::filesystem::temp_directory_path() /
                 ("kavro-control-" + std::string(info->test_suite_name()) + "-" + info->name());
        std::filesystem::remove_all(d);
        std::filesystem::create_directories(d);
        return d;
    }
    std::string settingsPath() const { return (dir / "rtg.ini").string(); }
    std::string safetyPath() const { return (dir / "safety.rtg").string(); }

    // Runs passes until the condition holds; fails the test after maxPasses. A pass
    // takes a millisecond of virtual time while a run is active.
    bool runUntil(const std::function<bool()>& done, int maxPasses = 3000000) {
        for (int i = 0; i < maxPasses; ++i) {
            if (done())
                return true;
            trs->runPass();
        }
        ADD_FAILURE() << "condition not reached in " << maxPasses << " passes: linkOpen "
                      << trs->linkOpen << " online " << trs->online << " scanState "
                      << trs->scanState << " runActive " << trs->runActive << " awaitingAck "
                      << trs->awaitingAck << " lastCommand " << int(trs->lastCommand) << " queued "
                      << trs->commandQueue.size() << " request " << trs->requests.lowest() << " at "
                      << clock.now() << " ms";
        return false;
    }
    // Nothing left to send or to acknowledge, no request pending.
    bool settled() const {
        return !trs->awaitingAck && trs->commandQueue.empty() && trs->requests.empty() &&
               trs->windowRequestsEmpty() && !trs->settingsLoaded;
    }
    // Connected, the image read and every command after the hello acknowledged.
    void connect() {
        ASSERT_TRUE(runUntil([&] { return trs->online && settled() && !trs->runActive; }));
    }
    void post(int bit) { trs->postRequest(bit); }
    void postAndSettle(int bit) {
        post(bit);
        runUntil([&] { return settled() && !trs->runActive; });
    }
    // Bytes the apparatus received from the mark on.
    Bytes sentSince(std::size_t mark) const {
        const auto& all = apparatus->received();
        return Bytes(all.begin() + std::ptrdiff_t(std::min(mark, all.size())), all.end());
    }
    std::size_t mark() const { return apparatus->received().size(); }

    std::filesystem::path dir;
    VirtualClock clock;
    std::shared_ptr<Apparatus> apparatus;
    MutableBackend* line = nullptr;
    SimBackend* sim = nullptr;
    std::unique_ptr<D2XXUnit> unit;
    RecordingProcs procs;
    std::unique_ptr<TRS> trs;
};

// True when needle occurs in haystack as a contiguous run.
inline bool contains(const Bytes& haystack, const Bytes& needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) !=
           haystack.end();
}

} // namespace kavro::test
