#pragma once

#include "control/TRS.h"
#include "control/WindowProcs.h"
#include "core/Clock.h"
#include "device/SimBackend.h"
#include "link/D2XXUnit.h"
#include "sim/Apparatus.h"
#include "support/SentCommands.h"
#include "support/TempDir.h"

#include <deque>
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
    void showRemaining(TRS& trs) override {
        calls.push_back("showRemaining");
        remainingTexts.push_back(trs.remainingText);
    }
    void showIdleEstimate(TRS&) override {}
    void showHvSetting(TRS&) override { calls.push_back("showHvSetting"); }
    void redisplayLiveRecord(TRS&) override { calls.push_back("redisplayLiveRecord"); }
    void showInitializing(TRS&) override { calls.push_back("showInitializing"); }
    void showCorrecting(TRS&) override { calls.push_back("showCorrecting"); }
    void releaseMoveButton(TRS&) override { calls.push_back("releaseMoveButton"); }
    void lockRecordSettings(TRS&) override { calls.push_back("lockRecordSettings"); }
    void mergeRequests(TRS& trs) override { trs.mergeWindowRequests(); }

    std::vector<double> results;
    std::vector<std::string> remainingTexts;
};

// The simulator's converter with a switch that silences the line without closing it (no
// byte arrives, every wait runs its whole time), and bytes a test puts in front of the
// apparatus's own.
class MutableBackend final : public LinkBackend {
public:
    MutableBackend(Clock& clock, std::shared_ptr<Apparatus> apparatus)
        : clock_(clock), sim_(clock, std::move(apparatus)) {}
    SimBackend& sim() { return sim_; }
    bool muted = false;
    void inject(const Bytes& bytes) {
        injected_.insert(injected_.end(), bytes.begin(), bytes.end());
    }

    std::vector<LinkPort> list() override { return sim_.list(); }
    LinkStatus open(const std::string& d, const LineConfig& line) override {
        readTimeout_ = line.readTimeoutMs;
        return sim_.open(d, line);
    }
    LinkStatus configure(const LineConfig& line) override {
        readTimeout_ = line.readTimeoutMs;
        return sim_.configure(line);
    }
    LinkStatus close() override { return sim_.close(); }
    bool isOpen() const override { return sim_.isOpen(); }
    LinkStatus read(std::span<std::uint8_t> into, std::uint32_t& received) override {
        received = 0;
        while (received < into.size() && !injected_.empty()) {
            into[received++] = injected_.front();
            injected_.pop_front();
        }
        if (received > 0 && received == into.size())
            return LinkStatus::Ok;
        if (received > 0) {
            std::uint32_t more = 0;
            const auto status = sim_.read(into.subspan(received), more);
            received += more;
            return status;
        }
        if (!muted)
            return sim_.read(into, received);
        clock_.sleepFor(readTimeout_);
        return LinkStatus::Ok;
    }
    LinkStatus write(std::span<const std::uint8_t> bytes, std::uint32_t& written) override {
        return sim_.write(bytes, written);
    }
    LinkStatus waitForData(Millis ms, std::uint32_t& waiting) override {
        waiting = 0;
        LinkStatus status = LinkStatus::Ok;
        if (!muted)
            status = sim_.waitForData(injected_.empty() ? ms : 0, waiting);
        else if (injected_.empty())
            clock_.sleepFor(ms);
        waiting += std::uint32_t(injected_.size());
        return status;
    }
    LinkStatus flush(LinkBuffers which) override { return sim_.flush(which); }
    void benchChosen(const BenchSettings& bench) override { sim_.benchChosen(bench); }

private:
    Clock& clock_;
    SimBackend sim_;
    Millis readTimeout_ = 0;
    std::deque<std::uint8_t> injected_;
};

// The thread against the in-process simulator on a virtual clock, driven pass by pass.
class ThreadTest : public ::testing::Test {
protected:
    explicit ThreadTest(ApparatusOptions options = {})
        : dir(makeTempDir("kavro-control")), apparatus(std::make_shared<Apparatus>(options)) {
        auto backend = std::make_unique<MutableBackend>(clock, apparatus);
        line = backend.get();
        sim = &backend->sim();
        unit = std::make_unique<D2XXUnit>(std::move(backend));
        trs = std::make_unique<TRS>(clock, *unit, settingsPath(), safetyPath(), procs);
        port = std::make_unique<OperatorPort>(*trs);
        trs->beginRun();
    }
    ~ThreadTest() override {
        port.reset();
        trs.reset();
        std::filesystem::remove_all(dir);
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
                      << int(trs->scanState.load()) << " runActive " << trs->runActive
                      << " awaitingAck " << trs->awaitingAck << " lastCommand "
                      << int(trs->lastCommand) << " queued " << trs->commandQueue.size()
                      << " work pending " << trs->workPending() << " at " << clock.now() << " ms";
        return false;
    }
    // Nothing left to send or to acknowledge, no request pending; the thread's own idle
    // poll aside, which an apparatus may keep outstanding most of the time.
    bool settled() const { return !trs->workPending(); }
    // Connected, the image read and every command after the hello acknowledged.
    void connect() {
        ASSERT_TRUE(runUntil([&] { return trs->online && settled() && !trs->runActive; }));
    }
    // Posts a request that carries no parameter, through the port as a window does.
    void post(int bit) {
        switch (bit) {
        case code::HvOn:
        case code::HvOff:
            return port->postHvSwitch(bit == code::HvOn);
        case code::SpeakerOn:
        case code::SpeakerOff:
            return port->postSpeaker(bit == code::SpeakerOn);
        case code::Pause:
        case code::Resume:
            return port->postPause(bit == code::Pause);
        case code::StartScan:
            return port->postStartScan();
        case code::Stop:
            return port->postStop();
        case code::ScalarCount:
            return port->postScalarCount();
        case code::EndScalarWait:
            return port->postEndScalarWait();
        case code::Closing:
            return port->postClosing();
        case code::CoarseCalibration:
            return port->postCoarseCalibration();
        }
        ADD_FAILURE() << "request " << bit << " carries a parameter: post it through the port";
    }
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
    std::unique_ptr<OperatorPort> port;
};

} // namespace kavro::test
