/*
 * Wakes the event loop through an eventfd: a write from the calling thread makes it readable, and
 * the notifier then calls woken(), which drains the queue.
 */
#include "gui/WindowThreadCalls.h"

#include <QSocketNotifier>
#include <stdexcept>
#include <sys/eventfd.h>
#include <unistd.h>

namespace kavro {

void WindowThreadCalls::startWaking() {
    const int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (fd < 0)
        throw std::runtime_error("cannot create the window thread's wake-up descriptor");
    wake_ = fd;
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &WindowThreadCalls::woken);
    wakeNotifier_ = notifier;
}

void WindowThreadCalls::stopWaking() {
    // Deleted before the descriptor closes, so the event loop never watches a closed one.
    delete wakeNotifier_;
    close(int(wake_));
}

void WindowThreadCalls::wakeWindowThread() {
    eventfd_write(int(wake_), 1);
}

void WindowThreadCalls::woken() {
    eventfd_t count;
    // Sets the counter back to 0, or the notifier would keep firing; three writes before it are
    // read as one 3.
    eventfd_read(int(wake_), &count);
    drain();
}

} // namespace kavro
