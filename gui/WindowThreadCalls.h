#pragma once

#include <QObject>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace kavro {

// Runs calls from another thread on the window thread and makes the caller wait for each:
// the window procedures' way onto the window thread. The calls wait in one queue that the
// event loop drains and that serveUntil drains too, so a window thread that waits for the
// caller to end (program shutdown) still serves it and neither thread blocks the other.
class WindowThreadCalls : public QObject {
    Q_OBJECT
public:
    explicit WindowThreadCalls(QObject* parent = nullptr) : QObject(parent) {}

    // From any thread; on the window thread the call runs at once.
    void runAndWait(const std::function<void()>& call);
    // On the window thread: serves queued calls until `finished` has been called.
    void serveUntilFinished();
    // From any thread: ends serveUntilFinished.
    void finish();

private:
    struct Call {
        const std::function<void()>* call;
        bool done = false;
    };
    void drain();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Call*> queue_;
    bool finished_ = false;
};

} // namespace kavro
