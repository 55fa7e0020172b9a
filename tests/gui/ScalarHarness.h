#pragma once

#include "FakeDialogs.h"
#include "control/OperatorPort.h"
#include "control/QuietWindowProcs.h"
#include "control/TRS.h"
#include "core/Clock.h"
#include "device/SimBackend.h"
#include "gui/ScalarWindow.h"
#include "gui/WaitingWindow.h"
#include "link/D2XXUnit.h"
#include "support/TempDir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

namespace kavro::test {

// A result row as the thread hands it over, without a measurement.
inline void result(ScalarWindow& window, TRS& trs, double rate) {
    trs.scalarRate = rate;
    window.appendResultRow(trs);
}

// The scalar windows' share of the window procedures; the rest do nothing.
class ScalarProcs final : public QuietWindowProcs {
public:
    ScalarWindow* window = nullptr;
    void showStoredSettings(TRS& trs) override { window->showStoredSettings(trs.settingsImage); }
    void appendResultRow(TRS& trs) override { window->appendResultRow(trs); }
    void abortScalarWait(TRS&) override { window->abortScalarWait(); }
};

// The scalar window and its waiting window over the thread and the simulator built in,
// on a virtual clock; the test runs the thread's passes where the program's thread would.
class ScalarWindowTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        apparatus = std::make_shared<Apparatus>();
        unit = std::make_unique<D2XXUnit>(std::make_unique<SimBackend>(clock, apparatus));
        trs = std::make_unique<TRS>(clock, *unit, path("rtg.ini"), path("safety.rtg"), procs);
        port = std::make_unique<OperatorPort>(*trs);
        window = std::make_unique<ScalarWindow>(nullptr, *port, dialogs);
        waiting = std::make_unique<WaitingWindow>(window.get(), *port);
        window->setWaitingWindow(*waiting);
        procs.window = window.get();
        trs->beginRun();
    }
    void TearDown() override {
        waiting.reset();
        window.reset();
        trs.reset();
        TempDirTest::TearDown();
    }

    template <typename T = QWidget> T* find(const char* name) const {
        auto* w = window->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void click(const char* name) { find<QAbstractButton>(name)->click(); }

    // Runs passes until the condition holds; false after the bound.
    bool runUntil(const std::function<bool()>& done, int maxPasses = 200000) {
        for (int i = 0; i < maxPasses; ++i) {
            if (done())
                return true;
            trs->runPass();
        }
        return false;
    }
    void connect() {
        ASSERT_TRUE(runUntil([&] {
            return trs->online && !trs->awaitingAck && trs->commandQueue.empty() &&
                   !trs->workPending() && trs->windowRequestsEmpty() && !trs->settingsLoaded;
        }));
    }
    // "Acquire data" with the thread running while the waiting window is up; the waiting
    // window's closing result.
    int acquire() {
        int passes = 0;
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            for (int i = 0; i < 1000 && waiting->isVisible() && passes < 200000; ++i, ++passes)
                trs->runPass();
            if (passes >= 200000)
                waiting->done(-2); // a fault: do not hang the test
        });
        driver.start(0);
        int result = -1;
        QObject::connect(waiting.get(), &QDialog::finished, [&](int r) { result = r; });
        click("Button1");
        driver.stop();
        EXPECT_LT(passes, 200000) << "the waiting window was never closed";
        return result;
    }

    VirtualClock clock;
    std::shared_ptr<Apparatus> apparatus;
    std::unique_ptr<D2XXUnit> unit;
    ScalarProcs procs;
    std::unique_ptr<TRS> trs;
    std::unique_ptr<OperatorPort> port;
    FakeDialogs dialogs;
    std::unique_ptr<ScalarWindow> window;
    std::unique_ptr<WaitingWindow> waiting;
};

} // namespace kavro::test
