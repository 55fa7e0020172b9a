// Calls from another thread onto the window thread, also while it waits for that thread.
#include "gui/WindowThreadCalls.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace kavro::test {
namespace {

TEST(WindowThreadCalls, RunsEachCallOnTheWindowThreadWhileTheCallerWaits) {
    WindowThreadCalls calls;
    QThread* windowThread = QThread::currentThread();
    std::atomic<int> done{0};
    bool onWindowThread = false;
    std::thread caller([&] {
        calls.runAndWait([&] { onWindowThread = QThread::currentThread() == windowThread; });
        done = 1;
    });
    while (done == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    caller.join();
    EXPECT_TRUE(onWindowThread);
}

TEST(WindowThreadCalls, ServesCallsWhileTheWindowThreadWaitsForTheEnd) {
    WindowThreadCalls calls;
    int served = 0;
    std::thread caller([&] {
        for (int i = 0; i < 50; ++i)
            calls.runAndWait([&] { ++served; });
        calls.finish();
    });
    calls.serveUntilFinished(); // no event loop runs here
    caller.join();
    EXPECT_EQ(served, 50);
    QCoreApplication::processEvents(); // the queued drains find nothing left
}

} // namespace
} // namespace kavro::test
