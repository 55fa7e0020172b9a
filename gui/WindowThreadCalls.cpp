#include "gui/WindowThreadCalls.h"

#include <QThread>
#include <thread>

namespace kavro {

WindowThreadCalls::WindowThreadCalls(QObject* parent) : QObject(parent) {
    startWaking();
}

WindowThreadCalls::~WindowThreadCalls() {
    stopWaking();
}

void WindowThreadCalls::runAndWait(const std::function<void()>& call) {
    if (QThread::currentThread() == thread()) {
        call();
        return;
    }
    Call entry{&call};
    std::unique_lock lock(mutex_);
    queue_.push_back(&entry);
    changed_.notify_all();
    wakeWindowThread();
    changed_.wait(lock, [&] { return entry.done; });
}

void WindowThreadCalls::drain() {
    std::unique_lock lock(mutex_);
    while (!queue_.empty()) {
        Call* entry = queue_.front();
        queue_.pop_front();
        lock.unlock();
        try {
            (*entry->call)();
        } catch (...) {
            // A failing procedure must not leave the control thread waiting for ever.
        }
        lock.lock();
        entry->done = true;
        changed_.notify_all();
    }
}

void WindowThreadCalls::serveUntilFinished() {
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return finished_ || !queue_.empty(); });
            if (queue_.empty() && finished_) {
                finished_ = false;
                return;
            }
        }
        drain();
    }
}

void WindowThreadCalls::finish() {
    std::lock_guard lock(mutex_);
    finished_ = true;
    changed_.notify_all();
}

void WindowThreadCalls::serveWhile(const std::function<void()>& waitForCaller) {
    std::thread waiter([&] {
        waitForCaller();
        finish();
    });
    serveUntilFinished();
    waiter.join();
}

} // namespace kavro
