#include "gui/WindowThreadCalls.h"

#include <QThread>
#include <stdexcept>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

namespace kavro {

WindowThreadCalls::WindowThreadCalls(QObject* parent)
    : QObject(parent), wakeFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (wakeFd_ < 0)
        throw std::runtime_error("cannot create the window thread's wake-up descriptor");
    wakeNotifier_ = new QSocketNotifier(wakeFd_, QSocketNotifier::Read, this);
    connect(wakeNotifier_, &QSocketNotifier::activated, this, &WindowThreadCalls::woken);
}

WindowThreadCalls::~WindowThreadCalls() {
    delete wakeNotifier_;
    close(wakeFd_);
}

void WindowThreadCalls::woken() {
    eventfd_t count;
    eventfd_read(wakeFd_, &count);
    drain();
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
    eventfd_write(wakeFd_, 1);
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
