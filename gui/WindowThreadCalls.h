#pragma once

#include <QObject>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

namespace kavro {

// Runs calls from another thread on the window thread and makes the caller wait for each:
// the window procedures' way onto the window thread. The calls wait in one queue that the
// event loop drains and that serveUntil drains too, so a window thread that waits for the
// caller to end (program shutdown) still serves it and neither thread blocks the other.
// The caller wakes the event loop through an eventfd (Linux) or an event object (Windows),
// not a posted Qt event, so nothing is handed between the threads outside this class's own
// lock and that object.
class WindowThreadCalls : public QObject {
    Q_OBJECT
public:
    // On the window thread.
    explicit WindowThreadCalls(QObject* parent = nullptr);
    ~WindowThreadCalls() override;
    WindowThreadCalls(const WindowThreadCalls&) = delete;
    WindowThreadCalls& operator=(const WindowThreadCalls&) = delete;

    // From any thread; on the window thread the call runs at once.
    void runAndWait(const std::function<void()>& call);
    // On the window thread: serves queued calls until `finished` has been called.
    void serveUntilFinished();
    // From any thread: ends serveUntilFinished.
    void finish();
    // On the window thread: runs `waitForCaller` (which waits for a thread that may still
    // call in) elsewhere and serves the calls until it has returned.
    void serveWhile(const std::function<void()>& waitForCaller);

private:
    struct Call {
        const std::function<void()>* call;
        bool done = false;
    };
    void drain();
    // The system's side: its wake-up object and the event loop's notifier on it.
    void startWaking();
    void stopWaking();
    void wakeWindowThread();
    void woken();

    std::intptr_t wake_ = -1; // the eventfd, or the event's HANDLE
    QObject* wakeNotifier_ = nullptr;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Call*> queue_;
    bool finished_ = false;
};

} // namespace kavro
